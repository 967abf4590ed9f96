// MD5 lanes on AVX-512, sixteen lanes to a group of 512-bit registers, up to
// four groups interleaved.
//
// vpternlogd gives each of MD5's functions in one instruction and vprold the
// rotation in one, so a step is six instructions, four of them on the chain
// from b to the new value: some 8 cycles at the 2-cycle latency of the vector
// instructions. One group leaves most units idle; each further group fills
// them with an independent chain, and the 32 registers hold four groups'
// states with room for their temporaries. Measured against OpenSSL's
// single-stream MD5 on blocks in the level 1 cache: one group 8.5 times its
// throughput, two 15, three 21, four 26; on 4 MiB of messages in the level 3
// cache four groups reach some 20.

#include "md5_constants.h"
#include "x86blocks.h"

#if X86_AVX512_LANE_FUNCTION

#include "avx512intrinsics.h"

#include <cstdint>
#include <utility>

// Everything is inlined into the one function per group count, so that the
// states stay in registers across the steps.
#define AVX512_INLINE __attribute__((target("avx512f"), always_inline)) inline
#define AVX512_TARGET __attribute__((target("avx512f")))

namespace {

using Vector = __m512i;
constexpr std::size_t Width = 16;
constexpr std::size_t MaxGroups = 4;

// How far ahead of the block it hashes each lane asks for its data.
constexpr std::size_t PrefetchDistance = 256;

// The value as it stands: the compiler may not fold it into a later sum (see
// md5lanes_sse2.cpp).
AVX512_INLINE Vector Pinned(Vector x)
{
    __asm__("" : "+v"(x));
    return x;
}

// One group's A, B, C and D; step i writes v[(4 - i % 4) % 4].
struct Group {
    Vector v[4];
};

// MD5's functions of b, c and d as vpternlogd tables, bit 4d + 2b + c of each
// the function's value: F picks c or d by b, G picks b or c by d, H is the
// parity, I is c ^ (b | ~d). d comes first because vpternlogd overwrites its
// first operand, and d is the one no later instruction of the step needs:
// its other use, as the next step's a, is summed ahead (Step below), so no
// copy of b or c is made to be overwritten.
constexpr int FunctionTable[4] = {0xB8, 0xCA, 0x96, 0x65};

// a + W + T of step I. T is read from `constants`, MD5StepConstants where
// the compiler cannot see it: knowing the value, GCC moves it into a general
// register and from there into a vector register, two instructions a step,
// where a broadcast from memory is one.
template <int I>
AVX512_INLINE Vector SumAhead(Vector a, const Vector* words, const std::uint32_t* constants)
{
    return Pinned(_mm512_add_epi32(_mm512_add_epi32(a, words[MD5StepWord(I)]),
                                   _mm512_set1_epi32(static_cast<int>(constants[I]))));
}

// Step I of one group, words[k] holding word k of each lane's block. `sum`
// holds a + W + T of this step on entry and of the next on return.
template <int I>
AVX512_INLINE void Step(Group& g, Vector& sum, const Vector* words, const std::uint32_t* constants)
{
    constexpr int a = (4 - I % 4) % 4, b = (a + 1) % 4, c = (a + 2) % 4, d = (a + 3) % 4;
    // Named constants: unoptimised, GCC passes a call of a constexpr function
    // as it stands, and the instructions take only immediates.
    constexpr int function = FunctionTable[I / 16];
    constexpr int rotation = MD5StepRotation(I);
    const Vector thisSum = sum;
    if constexpr (I < 63)
        sum = SumAhead<I + 1>(g.v[d], words, constants);
    const Vector f = _mm512_ternarylogic_epi32(g.v[d], g.v[b], g.v[c], function);
    g.v[a] = _mm512_add_epi32(g.v[b], _mm512_rol_epi32(_mm512_add_epi32(thisSum, f), rotation));
}

// Step I of every group, then the steps after it.
template <int I, std::size_t... G>
AVX512_INLINE void Steps(Group* groups, Vector* sums, const Vector (*words)[16], const std::uint32_t* constants,
                         std::index_sequence<G...> all)
{
    if constexpr (I < 64) {
        (Step<I>(groups[G], sums[G], words[G], constants), ...);
        Steps<I + 1>(groups, sums, words, constants, all);
    }
}

// Sixteen lanes' blocks, one lane to a row, turned into sixteen words, one
// lane to a column. The first two rounds of unpacking transpose four by four
// words inside each 128-bit quarter: afterwards u[4j + m] holds in quarter c
// word 4c + m of lanes 4j to 4j + 3. The last two move the quarters: word
// 4c + m gathers quarter c of u[m], u[4 + m], u[8 + m] and u[12 + m].
AVX512_INLINE void LoadBlocks(const std::uint8_t* const* lanes, std::size_t offset, Vector* words)
{
    Vector r[16];
#pragma GCC unroll 16
    for (std::size_t i = 0; i < 16; ++i)
        r[i] = _mm512_loadu_si512(lanes[i] + offset);
    Vector t[16];
#pragma GCC unroll 8
    for (std::size_t j = 0; j < 16; j += 2) {
        t[j] = _mm512_unpacklo_epi32(r[j], r[j + 1]);
        t[j + 1] = _mm512_unpackhi_epi32(r[j], r[j + 1]);
    }
    Vector u[16];
#pragma GCC unroll 4
    for (std::size_t j = 0; j < 16; j += 4) {
        u[j] = _mm512_unpacklo_epi64(t[j], t[j + 2]);
        u[j + 1] = _mm512_unpackhi_epi64(t[j], t[j + 2]);
        u[j + 2] = _mm512_unpacklo_epi64(t[j + 1], t[j + 3]);
        u[j + 3] = _mm512_unpackhi_epi64(t[j + 1], t[j + 3]);
    }
#pragma GCC unroll 4
    for (std::size_t m = 0; m < 4; ++m) {
        // Quarters 0 and 1, and 2 and 3, of lanes 0-3 and 4-7, then of 8-11
        // and 12-15; then quarters 0 and 2, and 1 and 3, of those.
        const Vector low01 = _mm512_shuffle_i32x4(u[m], u[4 + m], 0x44);
        const Vector low23 = _mm512_shuffle_i32x4(u[m], u[4 + m], 0xEE);
        const Vector high01 = _mm512_shuffle_i32x4(u[8 + m], u[12 + m], 0x44);
        const Vector high23 = _mm512_shuffle_i32x4(u[8 + m], u[12 + m], 0xEE);
        words[m] = _mm512_shuffle_i32x4(low01, high01, 0x88);
        words[4 + m] = _mm512_shuffle_i32x4(low01, high01, 0xDD);
        words[8 + m] = _mm512_shuffle_i32x4(low23, high23, 0x88);
        words[12 + m] = _mm512_shuffle_i32x4(low23, high23, 0xDD);
    }
}

AVX512_INLINE void Prefetch(const std::uint8_t* lane, std::size_t offset)
{
    // Formed as a number: past the end of the lane's data it is never read.
    const std::uintptr_t ahead = reinterpret_cast<std::uintptr_t>(lane) + offset + PrefetchDistance;
    _mm_prefetch(reinterpret_cast<const char*>(ahead), _MM_HINT_T0);
}

template <std::size_t Groups>
AVX512_TARGET void RunGroups(MD5LaneStates& states, const std::uint8_t* const* lanes, std::size_t blocks)
{
    Group groups[Groups];
    for (std::size_t n = 0; n < Groups; ++n) {
        groups[n].v[0] = _mm512_load_si512(states.A + Width * n);
        groups[n].v[1] = _mm512_load_si512(states.B + Width * n);
        groups[n].v[2] = _mm512_load_si512(states.C + Width * n);
        groups[n].v[3] = _mm512_load_si512(states.D + Width * n);
    }
    const std::uint32_t* constants = MD5StepConstants;
    __asm__("" : "+r"(constants));
    Vector words[Groups][16];
    for (std::size_t offset = 0; blocks > 0; --blocks, offset += 64) {
        for (std::size_t n = 0; n < Groups; ++n) {
            LoadBlocks(lanes + Width * n, offset, words[n]);
            for (std::size_t i = 0; i < Width; ++i)
                Prefetch(lanes[Width * n + i], offset);
        }
        Group start[Groups];
        for (std::size_t n = 0; n < Groups; ++n)
            start[n] = groups[n];
        Vector sums[Groups];
        for (std::size_t n = 0; n < Groups; ++n)
            sums[n] = SumAhead<0>(groups[n].v[0], words[n], constants);
        Steps<0>(groups, sums, words, constants, std::make_index_sequence<Groups>{});
        for (std::size_t n = 0; n < Groups; ++n)
            for (int k = 0; k < 4; ++k)
                groups[n].v[k] = _mm512_add_epi32(groups[n].v[k], start[n].v[k]);
    }
    for (std::size_t n = 0; n < Groups; ++n) {
        _mm512_store_si512(states.A + Width * n, groups[n].v[0]);
        _mm512_store_si512(states.B + Width * n, groups[n].v[1]);
        _mm512_store_si512(states.C + Width * n, groups[n].v[2]);
        _mm512_store_si512(states.D + Width * n, groups[n].v[3]);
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

constexpr MD5LaneKernel MD5LanesAvx512{MD5LaneFunction::AVX512, Run, Width, Width * MaxGroups, "AVX-512"};

#endif
