// The SHA-256 lane functions on messages cut from the input: each lane
// function this processor runs hashes all of them through its lanes as
// SHA-256 or SHA-224, refilling each lane as its message ends, with a lane
// count and a longest run taken from the input; every digest must be the
// single-stream one of the same bytes. The messages are windows into one
// buffer, so they overlap, share bytes and start at every alignment, and
// reading past any of them is caught by ASan.

#include "fuzz_check.h"
#include "hash/sha256lanes.h"
#include "tests/sha256lanes_scheduler.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const auto lanesPick = input.ConsumeIntegral<std::uint8_t>();
    const SHA256Variant& variant = input.ConsumeBool() ? SHA224Single : SHA256Single;
    // 0: runs as long as the lanes allow.
    auto maxBlocksPerRun = input.ConsumeIntegralInRange<std::size_t>(0, 6);
    if (maxBlocksPerRun == 0)
        maxBlocksPerRun = ~std::size_t{0};
    struct Window {
        std::size_t offset, length;
    };
    std::vector<Window> windows(input.ConsumeIntegralInRange<std::size_t>(1, 100));
    for (auto& w : windows)
        w = {input.ConsumeIntegral<std::uint16_t>(), input.ConsumeIntegral<std::uint16_t>()};
    const std::vector<std::uint8_t> bytes = input.ConsumeRemainingBytes<std::uint8_t>();

    std::vector<SHA256LaneMessage> messages;
    for (const auto& w : windows) {
        const std::size_t offset = w.offset % (bytes.size() + 1);
        messages.push_back({bytes.data() + offset, w.length % (bytes.size() - offset + 1)});
    }
    std::vector<SHA256Digest> expected;
    for (const auto& m : messages)
        expected.push_back(SingleStreamDigest(variant, m));

    for (SHA256LaneFunction f : {SHA256LaneFunction::Portable, SHA256LaneFunction::SSE2, SHA256LaneFunction::AVX2,
                                 SHA256LaneFunction::AVX512}) {
        if (!SHA256LaneFunctionAvailable(f))
            continue;
        ChooseSHA256LaneFunction(f);
        const std::size_t lanes = 1 + lanesPick % SHA256LaneCount();
        FUZZ_CHECK(HashInSHA256Lanes(variant, messages, lanes, maxBlocksPerRun) == expected);
    }
    return 0;
}
