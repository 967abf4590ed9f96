// BLAKE3 on SSE4.1: four inputs in the lanes of 128-bit registers. The
// rotations by 16 and 8 are byte shuffles (SSSE3), by 12 and 7 two shifts
// and an or; each block's words are loaded four at a time from each input
// and transposed.
#include "x86blocks.h"

#if X86_BLOCK_FUNCTIONS

#include <immintrin.h>

#define VECTOR_TARGET __attribute__((target("sse4.1")))
#include "blake3lanekernel.h"

namespace {

struct Sse41Lanes {
    using V = __m128i;
    static constexpr std::size_t Width = 4;
    VECTOR_TARGET static V Add(V a, V b) { return _mm_add_epi32(a, b); }
    VECTOR_TARGET static V Xor(V a, V b) { return _mm_xor_si128(a, b); }
    VECTOR_TARGET static V Ror16(V x)
    {
        return _mm_shuffle_epi8(x, _mm_setr_epi8(2, 3, 0, 1, 6, 7, 4, 5, 10, 11, 8, 9, 14, 15, 12, 13));
    }
    VECTOR_TARGET static V Ror12(V x) { return _mm_or_si128(_mm_srli_epi32(x, 12), _mm_slli_epi32(x, 20)); }
    VECTOR_TARGET static V Ror8(V x)
    {
        return _mm_shuffle_epi8(x, _mm_setr_epi8(1, 2, 3, 0, 5, 6, 7, 4, 9, 10, 11, 8, 13, 14, 15, 12));
    }
    VECTOR_TARGET static V Ror7(V x) { return _mm_or_si128(_mm_srli_epi32(x, 7), _mm_slli_epi32(x, 25)); }
    VECTOR_TARGET static V Set1(std::uint32_t w) { return _mm_set1_epi32(static_cast<int>(w)); }
    VECTOR_TARGET static V Load(const std::uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const V*>(p)); }
    VECTOR_TARGET static void Store(std::uint32_t* p, V x) { _mm_storeu_si128(reinterpret_cast<V*>(p), x); }
    VECTOR_TARGET static void Rounds(V* v, const V* m) { LanesRounds<Sse41Lanes>(v, m); }
    VECTOR_TARGET static void LoadMessage(const std::uint8_t* block, std::size_t stride, V m[16])
    {
        for (int q = 0; q < 4; ++q) {
            const V r0 = _mm_loadu_si128(reinterpret_cast<const V*>(block + 16 * q));
            const V r1 = _mm_loadu_si128(reinterpret_cast<const V*>(block + stride + 16 * q));
            const V r2 = _mm_loadu_si128(reinterpret_cast<const V*>(block + 2 * stride + 16 * q));
            const V r3 = _mm_loadu_si128(reinterpret_cast<const V*>(block + 3 * stride + 16 * q));
            const V t0 = _mm_unpacklo_epi32(r0, r1);
            const V t1 = _mm_unpacklo_epi32(r2, r3);
            const V t2 = _mm_unpackhi_epi32(r0, r1);
            const V t3 = _mm_unpackhi_epi32(r2, r3);
            m[4 * q] = _mm_unpacklo_epi64(t0, t1);
            m[4 * q + 1] = _mm_unpackhi_epi64(t0, t1);
            m[4 * q + 2] = _mm_unpacklo_epi64(t2, t3);
            m[4 * q + 3] = _mm_unpackhi_epi64(t2, t3);
        }
    }
};

VECTOR_TARGET void RunSse41(const BLAKE3Inputs& inputs, std::uint32_t* cvs)
{
    HashLanes<Sse41Lanes>(inputs, cvs);
}

} // namespace

const BLAKE3LaneFunction BLAKE3LanesSse41{4, RunSse41, "SSE4.1"};

#endif
