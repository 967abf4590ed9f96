// XXH3's stripes on AVX-512: all eight accumulators in one register.
// As on SSE2 (xxh3_sse2.cpp), the product is of the lanes' low halves.

#include "x86blocks.h"
#include "xxh3_stripes.h"

#if X86_AVX512_LANE_FUNCTION

#include "avx512intrinsics.h"

#define AVX512_INLINE __attribute__((target("avx512f"), always_inline)) inline
#define AVX512_TARGET __attribute__((target("avx512f")))

namespace {

using Vector = __m512i;
constexpr int Registers = 1;

AVX512_INLINE Vector Load(const void* p)
{
    return _mm512_loadu_si512(p);
}

AVX512_INLINE void Accumulate(Vector* acc, const std::uint8_t* input, const std::uint8_t* secret)
{
    for (int j = 0; j < Registers; ++j) {
        const Vector value = Load(input + 64 * j);
        const Vector keyed = _mm512_xor_si512(value, Load(secret + 64 * j));
        const Vector product = _mm512_mul_epu32(keyed, _mm512_shuffle_epi32(keyed, static_cast<_MM_PERM_ENUM>(_MM_SHUFFLE(0, 3, 0, 1))));
        const Vector swapped = _mm512_shuffle_epi32(value, static_cast<_MM_PERM_ENUM>(_MM_SHUFFLE(1, 0, 3, 2)));
        acc[j] = _mm512_add_epi64(acc[j], _mm512_add_epi64(product, swapped));
    }
}

AVX512_INLINE void Scramble(Vector* acc, const std::uint8_t* secret)
{
    const Vector prime = _mm512_set1_epi32(static_cast<int>(XXH3Prime32_1));
    for (int j = 0; j < Registers; ++j) {
        Vector a = _mm512_xor_si512(acc[j], _mm512_srli_epi64(acc[j], 47));
        a = _mm512_xor_si512(a, Load(secret + 64 * j));
        const Vector low = _mm512_mul_epu32(a, prime);
        const Vector high = _mm512_mul_epu32(_mm512_srli_epi64(a, 32), prime);
        acc[j] = _mm512_add_epi64(low, _mm512_slli_epi64(high, 32));
    }
}

} // namespace

AVX512_TARGET void XXH3StripesAvx512(std::uint64_t* accumulators, const std::uint8_t* input, std::size_t stripes,
                     std::uint32_t& stripeInBlock)
{
    Vector acc[Registers];
    for (int j = 0; j < Registers; ++j)
        acc[j] = Load(accumulators + 8 * j);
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
        _mm512_storeu_si512(accumulators + 8 * j, acc[j]);
}

#endif
