#pragma once

// XXH3's stripe step and scramble on plain 64-bit words, and the loop over
// stripes and blocks that every stripe function (xxh3.h) follows.

#include "xxh3_constants.h"

#include <cstring>

inline std::uint64_t XXH3Load64(const std::uint8_t* p)
{
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = v << 8 | p[i];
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

// Runs `stripes` stripes from stripe `stripeInBlock` of a block on:
// accumulate(first stripe, count, secret of the first) takes a run within
// one block, scramble() follows each block's last stripe.
template <class Accumulate, class Scramble>
inline void XXH3RunBlocks(const std::uint8_t* input, std::size_t stripes, std::uint32_t& stripeInBlock,
                          Accumulate accumulate, Scramble scramble)
{
    while (stripes > 0) {
        const std::size_t room = XXH3StripesPerBlock - stripeInBlock;
        const std::size_t count = stripes < room ? stripes : room;
        accumulate(input, count, XXH3Secret + 8 * stripeInBlock);
        input += count * XXH3StripeLength;
        stripes -= count;
        stripeInBlock += static_cast<std::uint32_t>(count);
        if (stripeInBlock == XXH3StripesPerBlock) {
            scramble();
            stripeInBlock = 0;
        }
    }
}
