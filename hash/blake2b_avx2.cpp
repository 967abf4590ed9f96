// BLAKE2b's compression on AVX2: rotations by 32 as a word shuffle, by 24
// and 16 as byte shuffles, by 63 as an addition and a shift.
#include "x86blocks.h"

#if X86_AVX2_BLOCK_FUNCTION

#define VECTOR_TARGET __attribute__((target("avx2")))

#include "blake2bvectorkernel.h"

namespace {

struct Avx2Rotations {
    VECTOR_TARGET static __m256i R32(__m256i x) { return _mm256_shuffle_epi32(x, 0xB1); }
    VECTOR_TARGET static __m256i R24(__m256i x)
    {
        return _mm256_shuffle_epi8(x, _mm256_setr_epi8(3, 4, 5, 6, 7, 0, 1, 2, 11, 12, 13, 14, 15, 8, 9, 10, 3, 4, 5,
            6, 7, 0, 1, 2, 11, 12, 13, 14, 15, 8, 9, 10));
    }
    VECTOR_TARGET static __m256i R16(__m256i x)
    {
        return _mm256_shuffle_epi8(x, _mm256_setr_epi8(2, 3, 4, 5, 6, 7, 0, 1, 10, 11, 12, 13, 14, 15, 8, 9, 2, 3, 4,
            5, 6, 7, 0, 1, 10, 11, 12, 13, 14, 15, 8, 9));
    }
    VECTOR_TARGET static __m256i R63(__m256i x) { return _mm256_or_si256(_mm256_srli_epi64(x, 63), _mm256_add_epi64(x, x)); }
};

} // namespace

VECTOR_TARGET void BLAKE2bCompressAvx2(std::uint64_t h[8], const std::uint8_t* block, const std::uint64_t t[2], bool last)
{
    BLAKE2bCompressRows<Avx2Rotations>(h, block, t, last);
}

VECTOR_TARGET void BLAKE2bRunAvx2(std::uint64_t h[8], const std::uint8_t* blocks, std::size_t count, std::uint64_t t[2])
{
    BLAKE2bCompressRowsRun<Avx2Rotations>(h, blocks, count, t);
}

#endif
