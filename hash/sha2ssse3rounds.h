#pragma once

// The scalar rounds of SHA-256 and SHA-512 on the processors without rorx
// (sha256_ssse3.cpp, sha512_ssse3.cpp): one round form for both, on 32- or
// 64-bit words, with each algorithm's rotation counts. Without rorx a
// rotation overwrites its source and costs a copy; each capital sigma takes
// two copies and runs its three rotations side by side, a chain of three
// steps (the nested form with one copy saves an instruction but makes the
// chain the next round waits on five steps long: 15 % slower on a Zen 3
// core). The compiler gave the side-by-side form a copy more than it needs,
// and with the schedule beside the rounds the core is bound by how many
// instructions it issues, so the round is written out in assembly: 28
// instructions, the same for both word sizes.
//
// Inlined whole into the including block function and compiled for SSSE3
// (SHA2_SSSE3_INLINE), in an unnamed namespace: the linker never takes one
// file's copy for another's.

#include "sha2variables.h"

#include <cstdint>

#define SHA2_SSSE3_INLINE __attribute__((target("ssse3"), always_inline)) inline

namespace {

// A capital sigma's rotations as the round runs them: the first copy turned
// by First, the second by Second and then by Third more (FIPS 180-4 sections
// 4.1.2 and 4.1.3: SHA-256's Sigma1 is 6, 11, 25, so 6, 11, 14).
template <int FirstCount, int SecondCount, int ThirdCount>
struct SHA2SigmaTurns {
    static constexpr int First = FirstCount;
    static constexpr int Second = SecondCount;
    static constexpr int Third = ThirdCount;
};

// One round on W + K word wk: d becomes the new e and h the new a. `bc` holds
// b ^ c on entry and a ^ b, the next round's b ^ c, on return, so the
// majority is ((a ^ b) & (b ^ c)) ^ b. Sigma1 comes first, since the next
// round waits on e; h is then added to d once it holds all of T1.
template <typename Word, class Sigma1, class Sigma0>
SHA2_SSSE3_INLINE void SHA2Round(Word a, Word b, Word& d, Word e, Word f, Word g, Word& h, const Word& wk, Word& bc)
{
    Word sigma, spare;
    asm("mov %[e], %[sigma]\n\t"
        "mov %[e], %[spare]\n\t"
        "ror %[e1], %[sigma]\n\t"
        "ror %[e2], %[spare]\n\t"
        "xor %[spare], %[sigma]\n\t"
        "ror %[e3], %[spare]\n\t"
        "xor %[spare], %[sigma]\n\t" // Sigma1(e)
        "add %[wk], %[h]\n\t"
        "mov %[f], %[spare]\n\t"
        "xor %[g], %[spare]\n\t"
        "and %[e], %[spare]\n\t"
        "xor %[g], %[spare]\n\t" // Ch(e, f, g)
        "add %[spare], %[h]\n\t"
        "add %[sigma], %[h]\n\t" // T1
        "add %[h], %[d]\n\t"
        "mov %[a], %[sigma]\n\t"
        "mov %[a], %[spare]\n\t"
        "ror %[a1], %[sigma]\n\t"
        "ror %[a2], %[spare]\n\t"
        "xor %[spare], %[sigma]\n\t"
        "ror %[a3], %[spare]\n\t"
        "xor %[spare], %[sigma]\n\t" // Sigma0(a)
        "add %[sigma], %[h]\n\t"
        "mov %[a], %[spare]\n\t"
        "xor %[b], %[spare]\n\t"
        "and %[spare], %[bc]\n\t"
        "xor %[b], %[bc]\n\t" // Maj(a, b, c)
        "add %[bc], %[h]"
        : [h] "+r"(h), [d] "+r"(d), [bc] "+r"(bc), [sigma] "=&r"(sigma), [spare] "=&r"(spare)
        : [a] "r"(a), [b] "r"(b), [e] "r"(e), [f] "r"(f), [g] "r"(g), [wk] "m"(wk), [e1] "i"(Sigma1::First),
          [e2] "i"(Sigma1::Second), [e3] "i"(Sigma1::Third), [a1] "i"(Sigma0::First), [a2] "i"(Sigma0::Second),
          [a3] "i"(Sigma0::Third)
        : "cc");
    bc = spare;
}

// Round r of a run of eight from the W + K words at w; each variable is in
// its own role before the first and back in it after the last.
template <int R, class Sigma1, class Sigma0, typename Word>
SHA2_SSSE3_INLINE void SHA2RoundOfEight(SHA2Variables<Word>& v, const Word* w)
{
    if constexpr (R % 8 == 0)
        SHA2Round<Word, Sigma1, Sigma0>(v.a, v.b, v.d, v.e, v.f, v.g, v.h, w[R], v.bc);
    else if constexpr (R % 8 == 1)
        SHA2Round<Word, Sigma1, Sigma0>(v.h, v.a, v.c, v.d, v.e, v.f, v.g, w[R], v.bc);
    else if constexpr (R % 8 == 2)
        SHA2Round<Word, Sigma1, Sigma0>(v.g, v.h, v.b, v.c, v.d, v.e, v.f, w[R], v.bc);
    else if constexpr (R % 8 == 3)
        SHA2Round<Word, Sigma1, Sigma0>(v.f, v.g, v.a, v.b, v.c, v.d, v.e, w[R], v.bc);
    else if constexpr (R % 8 == 4)
        SHA2Round<Word, Sigma1, Sigma0>(v.e, v.f, v.h, v.a, v.b, v.c, v.d, w[R], v.bc);
    else if constexpr (R % 8 == 5)
        SHA2Round<Word, Sigma1, Sigma0>(v.d, v.e, v.g, v.h, v.a, v.b, v.c, w[R], v.bc);
    else if constexpr (R % 8 == 6)
        SHA2Round<Word, Sigma1, Sigma0>(v.c, v.d, v.f, v.g, v.h, v.a, v.b, w[R], v.bc);
    else
        SHA2Round<Word, Sigma1, Sigma0>(v.b, v.c, v.e, v.f, v.g, v.h, v.a, w[R], v.bc);
}

} // namespace
