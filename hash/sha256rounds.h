#pragma once

// The scalar rounds of SHA-256 beside a vector message schedule: the rounds
// read W + K, worked out beforehand on the vector units, and run on the
// integer units beside the schedule of the next block. With the schedule off
// their units the rounds are bound by how many instructions they issue rather
// than by their chains, so this form takes the fewest: W + K is read as one
// word and the majority is ((a ^ b) & (b ^ c)) ^ b, where b ^ c is the a ^ b
// of the round before (the portable function's form instead keeps its chains
// short). The rounds here are the AVX2 function's, whose rotations are rorx;
// the SSSE3 function shares the variables and has rounds of its own in
// assembly (sha256_ssse3.cpp), since without rorx the compiler spent more
// copies than the rotations need.
//
// Everything here is inlined whole into the calling block function and
// compiled for its instruction set, which the including file names in
// SHA256_ROUNDS_TARGET. So each file has its own copy, in an unnamed
// namespace: the linker never takes one file's copy, built for instructions
// another processor may lack, for another's.

#include <bit>
#include <cstdint>

#ifndef SHA256_ROUNDS_TARGET
#error "define SHA256_ROUNDS_TARGET to the target attribute of the including file"
#endif

#define SHA256_ROUNDS_INLINE __attribute__((target(SHA256_ROUNDS_TARGET), always_inline)) inline

namespace {

struct SHA256Variables {
    std::uint32_t a, b, c, d, e, f, g, h;
    std::uint32_t bc; // b ^ c of the coming round
};

SHA256_ROUNDS_INLINE SHA256Variables SHA256LoadVariables(const std::uint32_t* state)
{
    return {state[0], state[1], state[2], state[3], state[4], state[5], state[6], state[7], state[1] ^ state[2]};
}

SHA256_ROUNDS_INLINE void SHA256AddVariables(std::uint32_t* state, const SHA256Variables& v)
{
    state[0] += v.a;
    state[1] += v.b;
    state[2] += v.c;
    state[3] += v.d;
    state[4] += v.e;
    state[5] += v.f;
    state[6] += v.g;
    state[7] += v.h;
}

// The capital sigmas; with rorx the three rotations of the word run side by
// side, each into a register of its own.
SHA256_ROUNDS_INLINE std::uint32_t SHA256BigSigma0(std::uint32_t a)
{
    return std::rotr(a, 2) ^ std::rotr(a, 13) ^ std::rotr(a, 22);
}

SHA256_ROUNDS_INLINE std::uint32_t SHA256BigSigma1(std::uint32_t e)
{
    return std::rotr(e, 6) ^ std::rotr(e, 11) ^ std::rotr(e, 25);
}

// `bc` holds b ^ c on entry and a ^ b, the next round's b ^ c, on return.
SHA256_ROUNDS_INLINE void SHA256VectorRound(std::uint32_t a, std::uint32_t b, std::uint32_t& d, std::uint32_t e,
                                            std::uint32_t f, std::uint32_t g, std::uint32_t& h, std::uint32_t wk,
                                            std::uint32_t& bc)
{
    const std::uint32_t t1 = h + wk + (((f ^ g) & e) ^ g) + SHA256BigSigma1(e);
    const std::uint32_t ab = a ^ b;
    d += t1;
    h = t1 + SHA256BigSigma0(a) + ((ab & bc) ^ b);
    bc = ab;
}

// Two rounds of a pass of eight, rounds 2q and 2q + 1 for Quarter q, from
// the W + K words at w: the first four rounds read w[0] to w[3], the last
// four the next group's words at w + Stride. Each variable is in its own role
// before the first quarter and back in it after the last.
template <int Stride, int Quarter>
SHA256_ROUNDS_INLINE void SHA256TwoRounds(SHA256Variables& v, const std::uint32_t* w)
{
    if constexpr (Quarter == 0) {
        SHA256VectorRound(v.a, v.b, v.d, v.e, v.f, v.g, v.h, w[0], v.bc);
        SHA256VectorRound(v.h, v.a, v.c, v.d, v.e, v.f, v.g, w[1], v.bc);
    } else if constexpr (Quarter == 1) {
        SHA256VectorRound(v.g, v.h, v.b, v.c, v.d, v.e, v.f, w[2], v.bc);
        SHA256VectorRound(v.f, v.g, v.a, v.b, v.c, v.d, v.e, w[3], v.bc);
    } else if constexpr (Quarter == 2) {
        SHA256VectorRound(v.e, v.f, v.h, v.a, v.b, v.c, v.d, w[Stride + 0], v.bc);
        SHA256VectorRound(v.d, v.e, v.g, v.h, v.a, v.b, v.c, w[Stride + 1], v.bc);
    } else {
        SHA256VectorRound(v.c, v.d, v.f, v.g, v.h, v.a, v.b, w[Stride + 2], v.bc);
        SHA256VectorRound(v.b, v.c, v.e, v.f, v.g, v.h, v.a, w[Stride + 3], v.bc);
    }
}

// The eight rounds of one pass, groups g and g + 1, at w as above. After
// quarter q, between.template AfterQuarter<q>() runs the vector work the
// caller puts beside the rounds.
template <int Stride, class Between>
SHA256_ROUNDS_INLINE void SHA256RoundPass(SHA256Variables& v, const std::uint32_t* w, Between& between)
{
    SHA256TwoRounds<Stride, 0>(v, w);
    between.template AfterQuarter<0>();
    SHA256TwoRounds<Stride, 1>(v, w);
    between.template AfterQuarter<1>();
    SHA256TwoRounds<Stride, 2>(v, w);
    between.template AfterQuarter<2>();
    SHA256TwoRounds<Stride, 3>(v, w);
    between.template AfterQuarter<3>();
}

} // namespace
