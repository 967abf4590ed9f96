// BLAKE3 on AVX2: eight inputs in the lanes of 256-bit registers. The
// rotations by 16 and 8 are byte shuffles, by 12 and 7 two shifts and an
// or; the message words are gathered across the inputs.
#include "x86blocks.h"

#if X86_AVX2_BLOCK_FUNCTION

#include <immintrin.h>

#define VECTOR_TARGET __attribute__((target("avx2")))
#include "blake3lanekernel.h"

namespace {

struct Avx2Lanes {
    using V = __m256i;
    static constexpr std::size_t Width = 8;
    VECTOR_TARGET static V Add(V a, V b) { return _mm256_add_epi32(a, b); }
    VECTOR_TARGET static V Xor(V a, V b) { return _mm256_xor_si256(a, b); }
    VECTOR_TARGET static V Ror16(V x)
    {
        return _mm256_shuffle_epi8(x, _mm256_setr_epi8(2, 3, 0, 1, 6, 7, 4, 5, 10, 11, 8, 9, 14, 15, 12, 13, 2, 3, 0,
            1, 6, 7, 4, 5, 10, 11, 8, 9, 14, 15, 12, 13));
    }
    VECTOR_TARGET static V Ror12(V x) { return _mm256_or_si256(_mm256_srli_epi32(x, 12), _mm256_slli_epi32(x, 20)); }
    VECTOR_TARGET static V Ror8(V x)
    {
        return _mm256_shuffle_epi8(x, _mm256_setr_epi8(1, 2, 3, 0, 5, 6, 7, 4, 9, 10, 11, 8, 13, 14, 15, 12, 1, 2, 3,
            0, 5, 6, 7, 4, 9, 10, 11, 8, 13, 14, 15, 12));
    }
    VECTOR_TARGET static V Ror7(V x) { return _mm256_or_si256(_mm256_srli_epi32(x, 7), _mm256_slli_epi32(x, 25)); }
    VECTOR_TARGET static V Set1(std::uint32_t w) { return _mm256_set1_epi32(static_cast<int>(w)); }
    VECTOR_TARGET static V Load(const std::uint32_t* p) { return _mm256_loadu_si256(reinterpret_cast<const V*>(p)); }
    VECTOR_TARGET static void Store(std::uint32_t* p, V x) { _mm256_storeu_si256(reinterpret_cast<V*>(p), x); }
    VECTOR_TARGET static void LoadMessage(const std::uint8_t* block, std::size_t stride, V m[16])
    {
        const V lanes = _mm256_mullo_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7),
            _mm256_set1_epi32(static_cast<int>(stride)));
        for (int j = 0; j < 16; ++j)
            m[j] = _mm256_i32gather_epi32(reinterpret_cast<const int*>(block + 4 * j), lanes, 1);
    }
};

VECTOR_TARGET void RunAvx2(const BLAKE3Inputs& inputs, std::uint32_t* cvs)
{
    HashLanes<Avx2Lanes>(inputs, cvs);
}

} // namespace

const BLAKE3LaneFunction BLAKE3LanesAvx2{8, RunAvx2, "AVX2"};

#endif
