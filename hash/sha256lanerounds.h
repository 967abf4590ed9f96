#pragma once

// The SHA-256 rounds on lanes, written once for every instruction set: the
// including file defines a struct `Lanes` with its vector type and
// operations (below) and names its target attribute in SHA256_LANES_TARGET.
// Everything is compiled for that instruction set and inlined whole into the
// file's run function, so each file has its own copy, in an unnamed
// namespace: the linker never takes one file's copy, built for instructions
// another processor may lack, for another's.
//
// Lanes provides: Vector; Width; Add(x, y); Xor3(x, y, z); Choose(e, f, g);
// Majority(a, b, c); RotateRight<n>(x); ShiftRight<n>(x); Broadcast(p), the
// word at p in every lane;
// Load and Store of Width words at 64-byte aligned addresses; and
// LoadBlocks(data, offset, w), which puts word k of each lane's block at
// data[lane] + offset into w[k], as numbers (byte-swapped).

#include "sha256_constants.h"
#include "sha256lanes.h"

#include <cstddef>
#include <cstdint>
#include <utility>

#ifndef SHA256_LANES_TARGET
#error "define SHA256_LANES_TARGET to the target attribute of the including file"
#endif

#define SHA256_LANES_INLINE __attribute__((target(SHA256_LANES_TARGET), always_inline)) inline

namespace {

template <class L>
SHA256_LANES_INLINE typename L::Vector BigSigma0(typename L::Vector a)
{
    return L::Xor3(L::template RotateRight<2>(a), L::template RotateRight<13>(a), L::template RotateRight<22>(a));
}

template <class L>
SHA256_LANES_INLINE typename L::Vector BigSigma1(typename L::Vector e)
{
    return L::Xor3(L::template RotateRight<6>(e), L::template RotateRight<11>(e), L::template RotateRight<25>(e));
}

template <class L>
SHA256_LANES_INLINE typename L::Vector SmallSigma0(typename L::Vector x)
{
    return L::Xor3(L::template RotateRight<7>(x), L::template RotateRight<18>(x), L::template ShiftRight<3>(x));
}

template <class L>
SHA256_LANES_INLINE typename L::Vector SmallSigma1(typename L::Vector x)
{
    return L::Xor3(L::template RotateRight<17>(x), L::template RotateRight<19>(x), L::template ShiftRight<10>(x));
}

// Round T on the variables v[0..7] (a to h in round 0; each round moves the
// roles on by one, so no value is copied), with the schedule words in w, a
// ring of sixteen: from round 16 on, each word is worked out in the slot of
// the one sixteen rounds before.
template <class L, int T>
SHA256_LANES_INLINE void Round(typename L::Vector (&v)[8], typename L::Vector (&w)[16], const std::uint32_t* k)
{
    using V = typename L::Vector;
    constexpr int i = T % 16, r = T % 8;
    if constexpr (T >= 16)
        w[i] = L::Add(L::Add(SmallSigma1<L>(w[(i + 14) % 16]), w[(i + 9) % 16]),
                      L::Add(SmallSigma0<L>(w[(i + 1) % 16]), w[i]));
    const V a = v[(8 - r) % 8];
    const V b = v[(9 - r) % 8];
    const V c = v[(10 - r) % 8];
    V& d = v[(11 - r) % 8];
    const V e = v[(12 - r) % 8];
    const V f = v[(13 - r) % 8];
    const V g = v[(14 - r) % 8];
    V& h = v[(15 - r) % 8];
    const V t1 = L::Add(L::Add(L::Add(h, L::Broadcast(k + T)), L::Add(w[i], L::Choose(e, f, g))),
                        BigSigma1<L>(e));
    d = L::Add(d, t1);
    h = L::Add(t1, L::Add(BigSigma0<L>(a), L::Majority(a, b, c)));
}

template <class L, int... T>
SHA256_LANES_INLINE void Rounds(typename L::Vector (&v)[8], typename L::Vector (&w)[16], const std::uint32_t* k,
                                std::integer_sequence<int, T...>)
{
    (Round<L, T>(v, w, k), ...);
}

// Compresses `blocks` blocks into the Width lanes of `states` from column
// `first` on, lane i's blocks at data[i].
template <class L>
SHA256_LANES_INLINE void CompressLanes(SHA256LaneStates& states, std::size_t first, const std::uint8_t* const* data,
                                       std::size_t blocks)
{
    using V = typename L::Vector;
    V v[8];
    for (int k = 0; k < 8; ++k)
        v[k] = L::Load(states.H[k] + first);
    // The round constants where the compiler cannot see them: knowing the
    // values, it builds each vector of them with several instructions where
    // a broadcast from memory is one.
    const std::uint32_t* constants = SHA256RoundConstants;
    __asm__("" : "+r"(constants));
    for (std::size_t offset = 0; blocks > 0; --blocks, offset += 64) {
        V w[16];
        L::LoadBlocks(data, offset, w);
        V start[8];
        for (int k = 0; k < 8; ++k)
            start[k] = v[k];
        Rounds<L>(v, w, constants, std::make_integer_sequence<int, 64>{});
        for (int k = 0; k < 8; ++k)
            v[k] = L::Add(v[k], start[k]);
    }
    for (int k = 0; k < 8; ++k)
        L::Store(states.H[k] + first, v[k]);
}

// The run function of one instruction set: the lanes beyond `lanes` hash lane
// 0's data.
template <class L>
SHA256_LANES_INLINE void RunLanes(SHA256LaneStates& states, const std::uint8_t* const* data, std::size_t lanes,
                                  std::size_t blocks)
{
    const std::uint8_t* pointers[L::Width];
    for (std::size_t i = 0; i < L::Width; ++i)
        pointers[i] = data[i < lanes ? i : 0];
    CompressLanes<L>(states, 0, pointers, blocks);
}

} // namespace
