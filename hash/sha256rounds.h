#pragma once

// The working variables of SHA-256 for the block functions whose rounds read
// W + K worked out beforehand on the vector units (sha256_ssse3.cpp and
// sha256_avx2.cpp), each with rounds of its own in assembly. Beside `a` to
// `h` they carry b ^ c of the coming round, the a ^ b of the round before,
// so that the majority is ((a ^ b) & (b ^ c)) ^ b.
//
// Everything here is inlined whole into the calling block function and
// compiled for its instruction set, which the including file names in
// SHA256_ROUNDS_TARGET. So each file has its own copy, in an unnamed
// namespace: the linker never takes one file's copy, built for instructions
// another processor may lack, for another's.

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

} // namespace
