// BLAKE2b's compression with AVX-512's rotations of 64-bit words (vprorq) on
// 256-bit registers: one instruction for each of G's four rotations.
#include "x86blocks.h"

#if X86_AVX512_LANE_FUNCTION

#define VECTOR_TARGET __attribute__((target("avx2,avx512f,avx512vl")))

#include "blake2bvectorkernel.h"

namespace {

struct Avx512Rotations {
    VECTOR_TARGET static __m256i R32(__m256i x) { return _mm256_ror_epi64(x, 32); }
    VECTOR_TARGET static __m256i R24(__m256i x) { return _mm256_ror_epi64(x, 24); }
    VECTOR_TARGET static __m256i R16(__m256i x) { return _mm256_ror_epi64(x, 16); }
    VECTOR_TARGET static __m256i R63(__m256i x) { return _mm256_ror_epi64(x, 63); }
};

} // namespace

VECTOR_TARGET void BLAKE2bCompressAvx512(std::uint64_t h[8], const std::uint8_t* block, const std::uint64_t t[2], bool last)
{
    BLAKE2bCompressRows<Avx512Rotations>(h, block, t, last);
}

VECTOR_TARGET void BLAKE2bRunAvx512(std::uint64_t h[8], const std::uint8_t* blocks, std::size_t count, std::uint64_t t[2])
{
    BLAKE2bCompressRowsRun<Avx512Rotations>(h, blocks, count, t);
}

#endif
