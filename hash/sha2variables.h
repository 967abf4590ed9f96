#pragma once

// The working variables of SHA-256 and SHA-512 for the block functions whose
// rounds read W + K worked out beforehand on the vector units
// (sha256_ssse3.cpp, sha256_avx2.cpp, sha512_ssse3.cpp, sha512_avx2.cpp), on
// 32- or 64-bit words. Beside `a` to `h` they carry b ^ c of the coming
// round, the a ^ b of the round before, so that the majority is
// ((a ^ b) & (b ^ c)) ^ b.
//
// Plain integer code, inlined whole into each block function: nothing here
// is built for an instruction set another processor may lack.

namespace {

template <typename Word>
struct SHA2Variables {
    Word a, b, c, d, e, f, g, h;
    Word bc; // b ^ c of the coming round
};

template <typename Word>
__attribute__((always_inline)) inline SHA2Variables<Word> SHA2LoadVariables(const Word* state)
{
    return {state[0], state[1], state[2], state[3], state[4], state[5], state[6], state[7], state[1] ^ state[2]};
}

template <typename Word>
__attribute__((always_inline)) inline void SHA2AddVariables(Word* state, const SHA2Variables<Word>& v)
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
