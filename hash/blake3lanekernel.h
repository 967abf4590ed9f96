#pragma once

// BLAKE3's compression in vector lanes: word i of the working state of every
// input in one register, so each step of G works on all lanes at once. Each
// block's sixteen message words are loaded across the inputs (the Lanes
// type's LoadMessage) a block ahead, the seven rounds run (its Rounds), and the
// chaining values are written out input by input at the end. Included by one
// file per instruction set, with its Lanes type and VECTOR_TARGET, the
// target attribute of its instructions: per function, so nothing outside
// these functions is compiled for them.

#include "blake3.h"
#include "blake3constants.h"
#include "blake3lanes.h"

#include <cstddef>
#include <cstdint>

#define LANES_INLINE VECTOR_TARGET static inline __attribute__((always_inline))

template <typename Lanes>
LANES_INLINE void LanesG(typename Lanes::V* v, int a, int b, int c, int d, typename Lanes::V x,
                         typename Lanes::V y)
{
    v[a] = Lanes::Add(Lanes::Add(v[a], v[b]), x);
    v[d] = Lanes::Ror16(Lanes::Xor(v[d], v[a]));
    v[c] = Lanes::Add(v[c], v[d]);
    v[b] = Lanes::Ror12(Lanes::Xor(v[b], v[c]));
    v[a] = Lanes::Add(Lanes::Add(v[a], v[b]), y);
    v[d] = Lanes::Ror8(Lanes::Xor(v[d], v[a]));
    v[c] = Lanes::Add(v[c], v[d]);
    v[b] = Lanes::Ror7(Lanes::Xor(v[b], v[c]));
}

// The seven rounds on the working state `v` with the message words `m`,
// as the compiler allocates the registers: the Rounds of a Lanes type whose
// registers hold the state and the temporaries without spilling them.
template <typename Lanes>
LANES_INLINE void LanesRounds(typename Lanes::V* v, const typename Lanes::V* m)
{
#pragma GCC unroll 7
    for (int r = 0; r < 7; ++r) {
        const auto& s = BLAKE3Schedule[r];
        LanesG<Lanes>(v, 0, 4, 8, 12, m[s[0]], m[s[1]]);
        LanesG<Lanes>(v, 1, 5, 9, 13, m[s[2]], m[s[3]]);
        LanesG<Lanes>(v, 2, 6, 10, 14, m[s[4]], m[s[5]]);
        LanesG<Lanes>(v, 3, 7, 11, 15, m[s[6]], m[s[7]]);
        LanesG<Lanes>(v, 0, 5, 10, 15, m[s[8]], m[s[9]]);
        LanesG<Lanes>(v, 1, 6, 11, 12, m[s[10]], m[s[11]]);
        LanesG<Lanes>(v, 2, 7, 8, 13, m[s[12]], m[s[13]]);
        LanesG<Lanes>(v, 3, 4, 9, 14, m[s[14]], m[s[15]]);
    }
}

template <typename Lanes>
VECTOR_TARGET static void HashLanes(const BLAKE3Inputs& inputs, std::uint32_t* cvs)
{
    using V = typename Lanes::V;
    constexpr std::size_t W = Lanes::Width;
    const std::size_t stride = inputs.Blocks * BLAKE3BlockLength;

    alignas(64) std::uint32_t counterLow[W], counterHigh[W];
    for (std::size_t i = 0; i < W; ++i) {
        const std::uint64_t counter = inputs.Counter + (inputs.CountInputs ? i : 0);
        counterLow[i] = static_cast<std::uint32_t>(counter);
        counterHigh[i] = static_cast<std::uint32_t>(counter >> 32);
    }
    const V low = Lanes::Load(counterLow);
    const V high = Lanes::Load(counterHigh);

    V h[8];
    for (int i = 0; i < 8; ++i)
        h[i] = Lanes::Set1(inputs.Key[i]);
    // The words of each next block are loaded and transposed before the
    // rounds of this one, which do not wait for them: the rounds of the next
    // block then find them ready instead of waiting at their start for the
    // shuffles (on AVX2, a twentieth of each block's time).
    V messages[2][16];
    Lanes::LoadMessage(inputs.Data, stride, messages[0]);
    for (std::size_t b = 0; b < inputs.Blocks; ++b) {
        const V* m = messages[b % 2];
        if (b + 1 < inputs.Blocks)
            Lanes::LoadMessage(inputs.Data + (b + 1) * BLAKE3BlockLength, stride, messages[(b + 1) % 2]);
        std::uint32_t flags = inputs.Flags;
        if (b == 0)
            flags |= inputs.FlagsFirst;
        if (b + 1 == inputs.Blocks)
            flags |= inputs.FlagsLast;
        V v[16] = {
            h[0], h[1], h[2], h[3], h[4], h[5], h[6], h[7],
            Lanes::Set1(BLAKE3IV[0]), Lanes::Set1(BLAKE3IV[1]), Lanes::Set1(BLAKE3IV[2]), Lanes::Set1(BLAKE3IV[3]),
            low, high, Lanes::Set1(BLAKE3BlockLength), Lanes::Set1(flags),
        };
        Lanes::Rounds(v, m);
        for (int i = 0; i < 8; ++i)
            h[i] = Lanes::Xor(v[i], v[i + 8]);
    }
    alignas(64) std::uint32_t words[8][W];
    for (int i = 0; i < 8; ++i)
        Lanes::Store(words[i], h[i]);
    for (std::size_t lane = 0; lane < W; ++lane)
        for (int i = 0; i < 8; ++i)
            cvs[8 * lane + i] = words[i][lane];
}

#undef LANES_INLINE
