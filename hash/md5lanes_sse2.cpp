// MD5 lanes on SSE2, four lanes to a group of 128-bit registers, three
// groups interleaved.
//
// Every vector instruction here waits some 2 cycles for its inputs against 1
// for a scalar one, so a single group runs its steps' chain at about half
// the scalar speed and leaves most units idle; independent groups fill them.
// Measured on an AMD EPYC against OpenSSL's single-stream MD5 in the same
// process: one group 1.7 times its throughput, two 3.5, three 4.2 to 4.4.
// Three groups' states take twelve of the sixteen registers; a fourth group
// spills and gained only some 2 % more, not worth a third more open messages
// for a caller.

#include "md5_constants.h"
#include "x86blocks.h"

#if X86_BLOCK_FUNCTIONS

#include <emmintrin.h>

#include <cstdint>
#include <utility>

namespace {

using Vector = __m128i;
constexpr std::size_t Width = 4;
constexpr std::size_t MaxGroups = 3;

// How far ahead of the block it hashes each lane asks for its data.
constexpr std::size_t PrefetchDistance = 256;

// The value as it stands: the compiler may not fold it into a later sum.
// Each step adds up a + W + T and, for G, c & ~d before b, the value of the
// step before, is known; left to itself GCC reassociates the sum and adds one
// of these terms after the function of b, one more addition on the chain.
inline Vector Pinned(Vector x)
{
    __asm__("" : "+x"(x));
    return x;
}

// By 16 the rotation swaps the halves of each word: two word shuffles, which
// unlike the shifts leave their source intact and need no copy of it.
template <int S>
inline Vector RotateLeft(Vector x)
{
    if constexpr (S == 16)
        return _mm_shufflehi_epi16(_mm_shufflelo_epi16(x, 0xB1), 0xB1);
    else
        return _mm_or_si128(_mm_slli_epi32(x, S), _mm_srli_epi32(x, 32 - S));
}

// One group's A, B, C and D; step i writes v[(4 - i % 4) % 4].
struct Group {
    Vector v[4];
};

// Step I of one group, words[k] holding word k of each lane's block. The
// functions are those of md5.cpp, with the same care for the chain from b.
template <int I>
inline void Step(Group& g, const Vector* words)
{
    constexpr int a = (4 - I % 4) % 4, b = (a + 1) % 4, c = (a + 2) % 4, d = (a + 3) % 4;
    Vector sum = _mm_add_epi32(_mm_add_epi32(g.v[a], words[MD5StepWord(I)]),
                               _mm_set1_epi32(static_cast<int>(MD5StepConstants[I])));
    Vector f;
    if constexpr (I < 16) {
        f = _mm_xor_si128(_mm_and_si128(_mm_xor_si128(g.v[c], g.v[d]), g.v[b]), g.v[d]);
    } else if constexpr (I < 32) {
        sum = _mm_add_epi32(sum, _mm_andnot_si128(g.v[d], g.v[c]));
        f = _mm_and_si128(g.v[d], g.v[b]);
    } else if constexpr (I < 48) {
        f = _mm_xor_si128(_mm_xor_si128(g.v[c], g.v[d]), g.v[b]);
    } else {
        const Vector notD = _mm_xor_si128(g.v[d], _mm_set1_epi32(-1));
        f = _mm_xor_si128(_mm_or_si128(g.v[b], notD), g.v[c]);
    }
    g.v[a] = _mm_add_epi32(g.v[b], RotateLeft<MD5StepRotation(I)>(_mm_add_epi32(Pinned(sum), f)));
}

// Step I of every group, then the steps after it.
template <int I, std::size_t... G>
inline void Steps(Group* groups, const Vector (*words)[16], std::index_sequence<G...> all)
{
    if constexpr (I < 64) {
        (Step<I>(groups[G], words[G]), ...);
        Steps<I + 1>(groups, words, all);
    }
}

// Four lanes' words q * 4 to q * 4 + 3, one lane to a row, turned into four
// words, one lane to a column.
inline void LoadQuarter(const std::uint8_t* const* lanes, std::size_t offset, int q, Vector* words)
{
    Vector r[4];
#pragma GCC unroll 4
    for (std::size_t i = 0; i < Width; ++i)
        r[i] = _mm_loadu_si128(reinterpret_cast<const Vector*>(lanes[i] + offset + 16 * q));
    const Vector t0 = _mm_unpacklo_epi32(r[0], r[1]);
    const Vector t1 = _mm_unpackhi_epi32(r[0], r[1]);
    const Vector t2 = _mm_unpacklo_epi32(r[2], r[3]);
    const Vector t3 = _mm_unpackhi_epi32(r[2], r[3]);
    words[4 * q] = _mm_unpacklo_epi64(t0, t2);
    words[4 * q + 1] = _mm_unpackhi_epi64(t0, t2);
    words[4 * q + 2] = _mm_unpacklo_epi64(t1, t3);
    words[4 * q + 3] = _mm_unpackhi_epi64(t1, t3);
}

inline void Prefetch(const std::uint8_t* lane, std::size_t offset)
{
    // Past the end of the lane's data the address is never dereferenced, so
    // it is formed as a number rather than by pointer arithmetic.
    const std::uintptr_t ahead = reinterpret_cast<std::uintptr_t>(lane) + offset + PrefetchDistance;
    _mm_prefetch(reinterpret_cast<const char*>(ahead), _MM_HINT_T0);
}

template <std::size_t Groups>
void RunGroups(MD5LaneStates& states, const std::uint8_t* const* lanes, std::size_t blocks)
{
    Group groups[Groups];
    for (std::size_t n = 0; n < Groups; ++n) {
        groups[n].v[0] = _mm_load_si128(reinterpret_cast<const Vector*>(states.A + Width * n));
        groups[n].v[1] = _mm_load_si128(reinterpret_cast<const Vector*>(states.B + Width * n));
        groups[n].v[2] = _mm_load_si128(reinterpret_cast<const Vector*>(states.C + Width * n));
        groups[n].v[3] = _mm_load_si128(reinterpret_cast<const Vector*>(states.D + Width * n));
    }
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
        Steps<0>(groups, words, std::make_index_sequence<Groups>{});
        for (std::size_t n = 0; n < Groups; ++n)
            for (int k = 0; k < 4; ++k)
                groups[n].v[k] = _mm_add_epi32(groups[n].v[k], start[n].v[k]);
    }
    for (std::size_t n = 0; n < Groups; ++n) {
        _mm_store_si128(reinterpret_cast<Vector*>(states.A + Width * n), groups[n].v[0]);
        _mm_store_si128(reinterpret_cast<Vector*>(states.B + Width * n), groups[n].v[1]);
        _mm_store_si128(reinterpret_cast<Vector*>(states.C + Width * n), groups[n].v[2]);
        _mm_store_si128(reinterpret_cast<Vector*>(states.D + Width * n), groups[n].v[3]);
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
    default:
        RunGroups<3>(states, pointers, blocks);
        break;
    }
}

} // namespace

constexpr MD5LaneKernel MD5LanesSse2{MD5LaneFunction::SSE2, Run, Width, Width * MaxGroups, "SSE2"};

#endif
