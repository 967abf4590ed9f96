// The MD5 lane functions on messages cut from the input: each lane function
// this processor runs hashes all of them through its lanes, refilling each
// lane as its message ends, with a lane count and a longest run taken from
// the input; every digest must be the single-stream MD5 of the same bytes.
// The messages are windows into one buffer, so they overlap, share bytes and
// start at every alignment, and reading past any of them is caught by ASan.

#include "fuzz_check.h"
#include "hash/md5lanes.h"
#include "tests/md5lanes_scheduler.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const auto lanesPick = input.ConsumeIntegral<std::uint8_t>();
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

    std::vector<LaneMessage> messages;
    for (const auto& w : windows) {
        const std::size_t offset = w.offset % (bytes.size() + 1);
        messages.push_back({bytes.data() + offset, w.length % (bytes.size() - offset + 1)});
    }
    std::vector<MD5Digest> expected;
    for (const auto& m : messages)
        expected.push_back(SingleStreamMD5(m));

    for (MD5LaneFunction f : {MD5LaneFunction::Portable, MD5LaneFunction::SSE2, MD5LaneFunction::AVX2,
                              MD5LaneFunction::AVX512}) {
        if (!MD5LaneFunctionAvailable(f))
            continue;
        ChooseMD5LaneFunction(f);
        const std::size_t lanes = 1 + lanesPick % MD5LaneCount();
        FUZZ_CHECK(HashInLanes(messages, lanes, maxBlocksPerRun) == expected);
    }
    return 0;
}
