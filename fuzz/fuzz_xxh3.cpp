// XXH3-64 and XXH3-128 of a message cut from the input and added in pieces
// whose sizes the input also picks: every stripe function this processor
// runs, over any split, must give what the portable function gives for the
// message added whole.

#include "fuzz_check.h"
#include "hash/hashunits.h"
#include "hash/xxh3.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

struct Hashes {
    DigestBuffer bits64{}, bits128{};
};

Hashes HashInPieces(const std::vector<std::uint8_t>& bytes, const std::vector<std::size_t>& pieces)
{
    XXH3State state64, state128;
    XXH3Start(state64);
    XXH3Start(state128);
    std::size_t at = 0;
    for (std::size_t piece : pieces) {
        const std::size_t take = piece < bytes.size() - at ? piece : bytes.size() - at;
        XXH3Add(state64, bytes.data() + at, take);
        XXH3Add(state128, bytes.data() + at, take);
        at += take;
    }
    XXH3Add(state64, bytes.data() + at, bytes.size() - at);
    XXH3Add(state128, bytes.data() + at, bytes.size() - at);
    Hashes hashes;
    XXH3Finish64(state64, hashes.bits64);
    XXH3Finish128(state128, hashes.bits128);
    return hashes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    StartHashUnits();
    FuzzedDataProvider input(data, size);
    std::vector<std::size_t> pieces(input.ConsumeIntegralInRange<std::size_t>(0, 8));
    for (std::size_t& piece : pieces)
        piece = input.ConsumeIntegralInRange<std::size_t>(0, 2000);
    const std::vector<std::uint8_t> bytes = input.ConsumeRemainingBytes<std::uint8_t>();

    UseXXH3Function(XXH3Functions()[0]);
    const Hashes expected = HashInPieces(bytes, {});
    for (const XXH3Function& function : XXH3Functions()) {
        if (!function.available())
            continue;
        UseXXH3Function(function);
        const Hashes got = HashInPieces(bytes, pieces);
        FUZZ_CHECK(got.bits64 == expected.bits64);
        FUZZ_CHECK(got.bits128 == expected.bits128);
    }
    return 0;
}
