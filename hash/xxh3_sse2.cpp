// XXH3's stripes on SSE2: two accumulators to a register, four registers.
// _mm_mul_epu32 multiplies the low halves of both 64-bit lanes, which is the
// step's 32 by 32-bit product once the high halves are shuffled down.

#include "x86blocks.h"
#include "xxh3_stripes.h"

#if X86_BLOCK_FUNCTIONS

#include <immintrin.h>

namespace {

using Vector = __m128i;
constexpr int Registers = 4;

__attribute__((always_inline)) inline Vector Load(const void* p)
{
    return _mm_loadu_si128(static_cast<const Vector*>(p));
}

__attribute__((always_inline)) inline void Accumulate(Vector* acc, const std::uint8_t* input, const std::uint8_t* secret)
{
    for (int j = 0; j < Registers; ++j) {
        const Vector value = Load(input + 16 * j);
        const Vector keyed = _mm_xor_si128(value, Load(secret + 16 * j));
        const Vector product = _mm_mul_epu32(keyed, _mm_shuffle_epi32(keyed, _MM_SHUFFLE(0, 3, 0, 1)));
        const Vector swapped = _mm_shuffle_epi32(value, _MM_SHUFFLE(1, 0, 3, 2));
        acc[j] = _mm_add_epi64(acc[j], _mm_add_epi64(product, swapped));
    }
}

__attribute__((always_inline)) inline void Scramble(Vector* acc, const std::uint8_t* secret)
{
    const Vector prime = _mm_set1_epi32(static_cast<int>(XXH3Prime32_1));
    for (int j = 0; j < Registers; ++j) {
        Vector a = _mm_xor_si128(acc[j], _mm_srli_epi64(acc[j], 47));
        a = _mm_xor_si128(a, Load(secret + 16 * j));
        const Vector low = _mm_mul_epu32(a, prime);
        const Vector high = _mm_mul_epu32(_mm_srli_epi64(a, 32), prime);
        acc[j] = _mm_add_epi64(low, _mm_slli_epi64(high, 32));
    }
}

} // namespace

void XXH3StripesSse2(std::uint64_t* accumulators, const std::uint8_t* input, std::size_t stripes,
                     std::uint32_t& stripeInBlock)
{
    Vector acc[Registers];
    for (int j = 0; j < Registers; ++j)
        acc[j] = Load(accumulators + 2 * j);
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
        _mm_storeu_si128(reinterpret_cast<Vector*>(accumulators + 2 * j), acc[j]);
}

#endif
