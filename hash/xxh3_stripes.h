#pragma once

// XXH3's stripe step and scramble on plain 64-bit words, and the loop over
// stripes and blocks that every stripe function (xxh3.h) follows.

#include "xxh3_constants.h"

#include <bit>
#include <cstring>

// A little-endian word: one move on the hosts that are little-endian, which
// the shifts of byteorder.h do not always become here.
inline std::uint64_t XXH3Load64(const std::uint8_t* p)
{
    std::uint64_t v = 0;
    std::memcpy(&v, p, sizeof v);
    if constexpr (std::endian::native == std::endian::big)
        v = __builtin_bswap64(v);
    return v;
}

// Each accumulator takes the product of the low and the high half of its
// keyed input word, and the unkeyed word of its neighbour, so no input word
// is lost to a zero product.
inline void XXH3AccumulateStripe(std::uint64_t* acc, const std::uint8_t* input, const std::uint8_t* secret)
{
    for (int i = 0; i < 8; ++i) {
        const std::uint64_t value = XXH3Load64(input + 8 * i);
        const std::uint64_t keyed = value ^ XXH3Load64(secret + 8 * i);
        acc[i ^ 1] += value;
        acc[i] += (keyed & 0xFFFFFFFF) * (keyed >> 32);
    }
}

inline void XXH3Scramble(std::uint64_t* acc, const std::uint8_t* secret)
{
    for (int i = 0; i < 8; ++i) {
        std::uint64_t a = acc[i];
        a ^= a >> 47;
        a ^= XXH3Load64(secret + 8 * i);
        acc[i] = a * XXH3Prime32_1;
    }
}

// The loop every stripe function runs, each with its own step and scramble
// inlined so the accumulators stay in registers:
//
//     while (stripes > 0) {
//         count = the stripes left, at most to the end of the block;
//         step `count` stripes, keyed from XXH3Secret + 8 * stripeInBlock on;
//         stripeInBlock += count;
//         if (stripeInBlock == XXH3StripesPerBlock) { scramble; stripeInBlock = 0; }
//     }
//
// The stripes of one run within a block, how many there are.
inline std::size_t XXH3StripesInRun(std::size_t stripes, std::uint32_t stripeInBlock)
{
    const std::size_t room = XXH3StripesPerBlock - stripeInBlock;
    return stripes < room ? stripes : room;
}
