// XXH3's stripes on AVX2: four accumulators to a register, two registers.
// As on SSE2 (xxh3_sse2.cpp), the product is of the lanes' low halves.

#include "x86blocks.h"
#include "xxh3_stripes.h"

#if X86_AVX2_BLOCK_FUNCTION

#include <immintrin.h>

#define AVX2_INLINE __attribute__((target("avx2"), always_inline)) inline
#define AVX2_TARGET __attribute__((target("avx2")))

namespace {

using Vector = __m256i;
constexpr int Registers = 2;

AVX2_INLINE Vector Load(const void* p)
{
    return _mm256_loadu_si256(static_cast<const Vector*>(p));
}

AVX2_INLINE void Accumulate(Vector* acc, const std::uint8_t* input, const std::uint8_t* secret)
{
    for (int j = 0; j < Registers; ++j) {
        const Vector value = Load(input + 32 * j);
        const Vector keyed = _mm256_xor_si256(value, Load(secret + 32 * j));
        const Vector product = _mm256_mul_epu32(keyed, _mm256_shuffle_epi32(keyed, _MM_SHUFFLE(0, 3, 0, 1)));
        const Vector swapped = _mm256_shuffle_epi32(value, _MM_SHUFFLE(1, 0, 3, 2));
        acc[j] = _mm256_add_epi64(acc[j], _mm256_add_epi64(product, swapped));
    }
}

AVX2_INLINE void Scramble(Vector* acc, const std::uint8_t* secret)
{
    const Vector prime = _mm256_set1_epi32(static_cast<int>(XXH3Prime32_1));
    for (int j = 0; j < Registers; ++j) {
        Vector a = _mm256_xor_si256(acc[j], _mm256_srli_epi64(acc[j], 47));
        a = _mm256_xor_si256(a, Load(secret + 32 * j));
        const Vector low = _mm256_mul_epu32(a, prime);
        const Vector high = _mm256_mul_epu32(_mm256_srli_epi64(a, 32), prime);
        acc[j] = _mm256_add_epi64(low, _mm256_slli_epi64(high, 32));
    }
}

} // namespace

AVX2_TARGET void XXH3StripesAvx2(std::uint64_t* accumulators, const std::uint8_t* input, std::size_t stripes,
                     std::uint32_t& stripeInBlock)
{
    Vector acc[Registers];
    for (int j = 0; j < Registers; ++j)
        acc[j] = Load(accumulators + 4 * j);
    while (stripes > 0) {
        const std::size_t count = XXH3StripesInRun(stripes, stripeInBlock);
        const std::uint8_t* secret = XXH3Secret + 8 * stripeInBlock;
        for (std::size_t i = 0; i < count; ++i)
            Accumulate(acc, input + XXH3StripeLength * i, secret + 8 * i);
        input += count * XXH3StripeLength;
        stripes -= count;
        stripeInBlock += static_cast<std::uint32_t>(count);
        if (stripeInBlock == XXH3StripesPerBlock) {
            Scramble(acc, XXH3Secret + XXH3ScrambleSecret);
            stripeInBlock = 0;
        }
    }
    for (int j = 0; j < Registers; ++j)
        _mm256_storeu_si256(reinterpret_cast<Vector*>(accumulators + 4 * j), acc[j]);
}

#endif
