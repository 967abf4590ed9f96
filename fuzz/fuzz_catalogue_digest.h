#pragma once

// What the fuzz targets of the catalogue-only algorithms share: one message
// added in random pieces on the fastest functions this processor runs gives
// the digest the portable functions give it whole, and every finish leaves
// the record all zero.

#include "fuzz_check.h"
#include "hash/blockfunctions.h"
#include "hash/catalogue.h"
#include "hash/hashunits.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstring>
#include <vector>

inline void FuzzAgainstPortable(HashAlgorithmId id, const std::uint8_t* data, std::size_t size)
{
    static const bool started = [] {
        StartHashUnits();
        return true;
    }();
    (void)started;
    const HashAlgorithm& algorithm = *HashAlgorithmOfId(id);
    FuzzedDataProvider provider(data, size);
    const auto cuts = provider.ConsumeIntegral<std::uint32_t>();
    const auto repeat = provider.ConsumeIntegralInRange<std::uint32_t>(1, 64);
    const std::vector<std::uint8_t> piece = provider.ConsumeRemainingBytes<std::uint8_t>();
    // Repeating the input reaches many chunks and blocks with few input bytes.
    std::vector<std::uint8_t> message;
    for (std::uint32_t i = 0; i < repeat; ++i)
        message.insert(message.end(), piece.begin(), piece.end());

    HashState state;
    DigestBuffer portable{}, fastest{};
    ChooseBlockFunctions(BlockFunctions::Portable);
    algorithm.Start(state);
    algorithm.Add(state, message.data(), message.size());
    algorithm.Finish(state, portable);
    FUZZ_CHECK(std::all_of(state.Bytes, state.Bytes + algorithm.StateSize, [](std::uint8_t b) { return b == 0; }));

    ChooseBlockFunctions(BlockFunctions::Fastest);
    algorithm.Start(state);
    std::size_t at = 0;
    std::uint32_t x = cuts | 1;
    while (at < message.size()) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        const std::size_t step = std::min<std::size_t>(message.size() - at, x % 5000);
        algorithm.Add(state, message.data() + at, step);
        at += step;
    }
    algorithm.Finish(state, fastest);
    FUZZ_CHECK(std::memcmp(portable.data(), fastest.data(), algorithm.DigestLength) == 0);
}
