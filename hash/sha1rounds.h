#pragma once

// The scalar rounds of SHA-1 that the block functions with a vector message
// schedule share: the rounds read W + K, worked out beforehand on the vector
// units, and run on the integer units beside the schedule of the next block.
// Each round adds its terms oldest first, as the portable function does
// (sha1.cpp): one rotation and one addition separate a round's result from
// the next.
//
// Everything here is inlined whole into the calling block function and
// compiled for its instruction set, which the including file names in
// SHA1_ROUNDS_TARGET (the rotations become rorx where it allows BMI2, and
// with AndNot the choice of rounds 0 to 19 is written for BMI1's andn). So
// each file has its own copy, in an unnamed namespace: the linker never takes
// one file's copy, built for instructions another processor may lack, for
// another's.

#include <bit>
#include <cstdint>

#ifndef SHA1_ROUNDS_TARGET
#error "define SHA1_ROUNDS_TARGET to the target attribute of the including file"
#endif

#define SHA1_ROUNDS_INLINE __attribute__((target(SHA1_ROUNDS_TARGET), always_inline)) inline

namespace {

// a to e; round r gives variable (4 - r) % 5 its new value, so the roles move
// on by one each round and no value is copied.
struct SHA1Variables {
    std::uint32_t v[5];
};

SHA1_ROUNDS_INLINE SHA1Variables SHA1LoadVariables(const std::uint32_t* state)
{
    return {{state[0], state[1], state[2], state[3], state[4]}};
}

SHA1_ROUNDS_INLINE void SHA1AddVariables(std::uint32_t* state, const SHA1Variables& s)
{
    for (int i = 0; i < 5; ++i)
        state[i] += s.v[i];
}

// Rounds R to 79, group g's four W + K words at wk + Stride * g; after the
// last round of each group, between.template After<g>() runs the vector work
// the caller puts beside the rounds (the next block's schedule).
template <bool AndNot, int Stride, int R, class Between>
SHA1_ROUNDS_INLINE void SHA1RoundsFrom(SHA1Variables& s, const std::uint32_t* wk, Between& between)
{
    if constexpr (R < 80) {
        std::uint32_t& a = s.v[(5 - R % 5) % 5];
        std::uint32_t& b = s.v[(6 - R % 5) % 5];
        const std::uint32_t c = s.v[(7 - R % 5) % 5];
        const std::uint32_t d = s.v[(8 - R % 5) % 5];
        std::uint32_t& e = s.v[(9 - R % 5) % 5];
        const std::uint32_t w = wk[Stride * (R / 4) + R % 4];
        if constexpr (R < 20 && AndNot) {
            // The choice as two terms that never share a bit, each one
            // instruction from b, the d term first: measured some 7 % faster
            // on Zen 3 than the form below, which waits two steps for b, and
            // 1.5 % faster than with the c term first.
            e = e + w + (~b & d) + (b & c) + std::rotl(a, 5);
        } else if constexpr (R < 20) {
            // Without andn, ~b costs an instruction of its own.
            e = e + w + (((c ^ d) & b) ^ d) + std::rotl(a, 5);
        } else if constexpr (R >= 40 && R < 60) {
            // The majority as two terms that never share a bit: c & d does
            // not wait for b.
            e = e + w + (c & d) + (b & (c ^ d)) + std::rotl(a, 5);
        } else {
            e = e + w + (b ^ (c ^ d)) + std::rotl(a, 5);
        }
        b = std::rotl(b, 30);
        if constexpr (R % 4 == 3)
            between.template After<R / 4>();
        SHA1RoundsFrom<AndNot, Stride, R + 1>(s, wk, between);
    }
}

} // namespace
