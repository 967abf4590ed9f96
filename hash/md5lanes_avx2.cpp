// MD5 lanes on AVX2, eight lanes to a group of 256-bit registers, up to four
// groups interleaved.
//
// As with SSE2 (md5lanes_sse2.cpp), one group waits on the 2-cycle latency of
// the vector instructions and independent groups fill the idle units. AVX2
// has no rotation and no three-input logic, so a step takes some ten
// instructions. Measured against OpenSSL's single-stream MD5: one group 3.4
// times its throughput, two 6.6, three 9.1, four 9.1 to 10: with sixteen
// registers four groups' states leave no room for the temporaries, and the
// spills eat most of what the fourth chain adds.

#include "md5_constants.h"
#include "x86blocks.h"

#if X86_AVX2_BLOCK_FUNCTION

#include <immintrin.h>

#include <cstdint>
#include <utility>

// Everything is inlined into the one function per group count, so that the
// states stay in registers across the steps.
#define AVX2_INLINE __attribute__((target("avx2"), always_inline)) inline
#define AVX2_TARGET __attribute__((target("avx2")))

namespace {

using Vector = __m256i;
constexpr std::size_t Width = 8;
constexpr std::size_t MaxGroups = 4;

// How far ahead of the block it hashes each lane asks for its data.
constexpr std::size_t PrefetchDistance = 256;

// The value as it stands: the compiler may not fold it into a later sum (see
// md5lanes_sse2.cpp).
AVX2_INLINE Vector Pinned(Vector x)
{
    __asm__("" : "+x"(x));
    return x;
}

// By 16 the rotation swaps the halves of each word, one byte shuffle instead
// of two shifts and an or.
template <int S>
AVX2_INLINE Vector RotateLeft(Vector x)
{
    if constexpr (S == 16) {
        const Vector swapHalves = _mm256_set_epi8(13, 12, 15, 14, 9, 8, 11, 10, 5, 4, 7, 6, 1, 0, 3, 2, 13, 12, 15, 14,
                                                  9, 8, 11, 10, 5, 4, 7, 6, 1, 0, 3, 2);
        return _mm256_shuffle_epi8(x, swapHalves);
    } else {
        return _mm256_or_si256(_mm256_slli_epi32(x, S), _mm256_srli_epi32(x, 32 - S));
    }
}

// One group's A, B, C and D; step i writes v[(4 - i % 4) % 4].
struct Group {
    Vector v[4];
};

// Step I of one group, words[k] holding word k of each lane's block; the
// functions as in md5.cpp. T is read from `constants`, MD5StepConstants where
// the compiler cannot see it: knowing the value, GCC builds the vector with
// three instructions a step where a broadcast from memory is one.
template <int I>
AVX2_INLINE void Step(Group& g, const Vector* words, const std::uint32_t* constants)
{
    constexpr int a = (4 - I % 4) % 4, b = (a + 1) % 4, c = (a + 2) % 4, d = (a + 3) % 4;
    Vector sum = _mm256_add_epi32(_mm256_add_epi32(g.v[a], words[MD5StepWord(I)]),
                                  _mm256_set1_epi32(static_cast<int>(constants[I])));
    Vector f;
    if constexpr (I < 16) {
        f = _mm256_xor_si256(_mm256_and_si256(_mm256_xor_si256(g.v[c], g.v[d]), g.v[b]), g.v[d]);
    } else if constexpr (I < 32) {
        sum = _mm256_add_epi32(sum, _mm256_andnot_si256(g.v[d], g.v[c]));
        f = _mm256_and_si256(g.v[d], g.v[b]);
    } else if constexpr (I < 48) {
        f = _mm256_xor_si256(_mm256_xor_si256(g.v[c], g.v[d]), g.v[b]);
    } else {
        const Vector notD = _mm256_xor_si256(g.v[d], _mm256_set1_epi32(-1));
        f = _mm256_xor_si256(_mm256_or_si256(g.v[b], notD), g.v[c]);
    }
    g.v[a] = _mm256_add_epi32(g.v[b], RotateLeft<MD5StepRotation(I)>(_mm256_add_epi32(Pinned(sum), f)));
}

// Step I of every group, then the steps after it.
template <int I, std::size_t... G>
AVX2_INLINE void Steps(Group* groups, const Vector (*words)[16], const std::uint32_t* constants,
                       std::index_sequence<G...> all)
{
    if constexpr (I < 64) {
        (Step<I>(groups[G], words[G], constants), ...);
        Steps<I + 1>(groups, words, constants, all);
    }
}

// Eight lanes' words q * 4 to q * 4 + 3 turned into four words, one lane to
// a column: each row holds lane i in its low half and lane i + 4 in its high
// half, so one transpose of four by four words in both halves at once does it.
AVX2_INLINE void LoadQuarter(const std::uint8_t* const* lanes, std::size_t offset, int q, Vector* words)
{
    Vector r[4];
#pragma GCC unroll 4
    for (std::size_t i = 0; i < 4; ++i)
        r[i] = _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(lanes[i + 4] + offset + 16 * q),
                                   reinterpret_cast<const __m128i*>(lanes[i] + offset + 16 * q));
    const Vector t0 = _mm256_unpacklo_epi32(r[0], r[1]);
    const Vector t1 = _mm256_unpackhi_epi32(r[0], r[1]);
    const Vector t2 = _mm256_unpacklo_epi32(r[2], r[3]);
    const Vector t3 = _mm256_unpackhi_epi32(r[2], r[3]);
    words[4 * q] = _mm256_unpacklo_epi64(t0, t2);
    words[4 * q + 1] = _mm256_unpackhi_epi64(t0, t2);
    words[4 * q + 2] = _mm256_unpacklo_epi64(t1, t3);
    words[4 * q + 3] = _mm256_unpackhi_epi64(t1, t3);
}

AVX2_INLINE void Prefetch(const std::uint8_t* lane, std::size_t offset)
{
    // Formed as a number: past the end of the lane's data it is never read.
    const std::uintptr_t ahead = reinterpret_cast<std::uintptr_t>(lane) + offset + PrefetchDistance;
    _mm_prefetch(reinterpret_cast<const char*>(ahead), _MM_HINT_T0);
}

template <std::size_t Groups>
AVX2_TARGET void RunGroups(MD5LaneStates& states, const std::uint8_t* const* lanes, std::size_t blocks)
{
    Group groups[Groups];
    for (std::size_t n = 0; n < Groups; ++n) {
        groups[n].v[0] = _mm256_load_si256(reinterpret_cast<const Vector*>(states.A + Width * n));
        groups[n].v[1] = _mm256_load_si256(reinterpret_cast<const Vector*>(states.B + Width * n));
        groups[n].v[2] = _mm256_load_si256(reinterpret_cast<const Vector*>(states.C + Width * n));
        groups[n].v[3] = _mm256_load_si256(reinterpret_cast<const Vector*>(states.D + Width * n));
    }
    const std::uint32_t* constants = MD5StepConstants;
    __asm__("" : "+r"(constants));
    Vector words[Groups][16];
    for (std::size_t offset = 0; blocks > 0; --blocks, offset += 64) {
        for (std::size_t n = 0; n < Groups; ++n) {
#pragma GCC unroll 4
            for (int q = 0; q < 4; ++q)
                LoadQuarter(lanes + Width * n, offset, q, words[n]);
            for (std::size_t i = 0; i < Width; ++i)
                Prefetch(lanes[Width * n + i], offset);
        }
        Group start[Groups];
        for (std::size_t n = 0; n < Groups; ++n)
            start[n] = groups[n];
        Steps<0>(groups, words, constants, std::make_index_sequence<Groups>{});
        for (std::size_t n = 0; n < Groups; ++n)
            for (int k = 0; k < 4; ++k)
                groups[n].v[k] = _mm256_add_epi32(groups[n].v[k], start[n].v[k]);
    }
    for (std::size_t n = 0; n < Groups; ++n) {
        _mm256_store_si256(reinterpret_cast<Vector*>(states.A + Width * n), groups[n].v[0]);
        _mm256_store_si256(reinterpret_cast<Vector*>(states.B + Width * n), groups[n].v[1]);
        _mm256_store_si256(reinterpret_cast<Vector*>(states.C + Width * n), groups[n].v[2]);
        _mm256_store_si256(reinterpret_cast<Vector*>(states.D + Width * n), groups[n].v[3]);
    }
}

void Run(MD5LaneStates& states, const std::uint8_t* const* data, std::size_t lanes, std::size_t blocks)
{
    // The lanes of the last group beyond `lanes` hash lane 0's data.
    const std::size_t groups = (lanes + Width - 1) / Width;
    const std::uint8_t* pointers[Width * MaxGroups];
    for (std::size_t i = 0; i < Width * groups; ++i)
        pointers[i] = data[i < lanes ? i : 0];
    switch (groups) {
    case 1:
        RunGroups<1>(states, pointers, blocks);
        break;
    case 2:
        RunGroups<2>(states, pointers, blocks);
        break;
    case 3:
        RunGroups<3>(states, pointers, blocks);
        break;
    default:
        RunGroups<4>(states, pointers, blocks);
        break;
    }
}

} // namespace

constexpr MD5LaneKernel MD5LanesAvx2{MD5LaneFunction::AVX2, Run, Width, Width * MaxGroups, "AVX2"};

#endif
