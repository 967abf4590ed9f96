// SHA-256 with the message schedule in SSSE3 registers, four words at a time,
// worked out for the next block while the scalar rounds (sha256rounds.h) of
// this one run: the schedule keeps the vector units busy and the rounds the
// integer units, so from the second block of a run on the schedule costs the
// rounds little. SSSE3 gives the byte shuffle that turns the block's
// big-endian words into numbers; every x86-64 processor since 2008 has it.
// The AVX2 function (sha256_avx2.cpp) is the same schedule on two blocks.

#include "sha256_constants.h"
#include "x86blocks.h"

#if X86_BLOCK_FUNCTIONS

#include <immintrin.h>

#include <cstring>

#define SHA256_ROUNDS_TARGET "ssse3"
#define SHA256_ROUNDS_NESTED_SIGMAS 1
#include "sha256rounds.h"

#define SSSE3 __attribute__((target("ssse3")))
#define SSSE3_INLINE __attribute__((target("ssse3"), always_inline)) inline

namespace {

constexpr const auto& K = SHA256RoundConstants;

// Words 4g to 4g + 3 of the block, byte-swapped to numbers.
SSSE3_INLINE __m128i LoadWords(const std::uint8_t* p)
{
    const __m128i swapWords = _mm_set_epi64x(0x0C0D0E0F08090A0B, 0x0405060700010203);
    return _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), swapWords);
}

SSSE3_INLINE void StoreWithConstants(std::uint32_t* wk, __m128i words, int group)
{
    const __m128i k = _mm_load_si128(reinterpret_cast<const __m128i*>(K + 4 * group));
    _mm_store_si128(reinterpret_cast<__m128i*>(wk + 4 * group), _mm_add_epi32(words, k));
}

// sigma0 of FIPS 180-4 section 4.1.2 on four words; SSE has no rotation.
SSSE3_INLINE __m128i SmallSigma0(__m128i x)
{
    const __m128i right =
        _mm_xor_si128(_mm_xor_si128(_mm_srli_epi32(x, 7), _mm_srli_epi32(x, 18)), _mm_srli_epi32(x, 3));
    const __m128i left = _mm_xor_si128(_mm_slli_epi32(x, 25), _mm_slli_epi32(x, 14));
    return _mm_xor_si128(right, left);
}

// sigma1 of words 2 and 3 (`High` false) or of words 0 and 1 (`High` true),
// placed in words 0 and 1 or 2 and 3 with zeros in the others. Each word is
// doubled into a 64-bit lane, where a 64-bit shift right is a 32-bit rotation
// in the low half.
template <bool High>
SSSE3_INLINE __m128i SmallSigma1Pair(__m128i x)
{
    const __m128i doubled = High ? _mm_shuffle_epi32(x, 0x50) : _mm_shuffle_epi32(x, 0xFA);
    const __m128i sigma = _mm_xor_si128(_mm_xor_si128(_mm_srli_epi64(doubled, 17), _mm_srli_epi64(doubled, 19)),
                                        _mm_srli_epi32(doubled, 10));
    // Words 0 and 2 hold the results; -1 bytes of a shuffle give zero.
    const __m128i toLow = _mm_set_epi64x(-1, 0x0B0A090803020100);
    const __m128i toHigh = _mm_set_epi64x(0x0B0A090803020100, -1);
    return _mm_shuffle_epi8(sigma, High ? toHigh : toLow);
}

// The four groups before the next: x[0] the oldest, words t-16 to t-13.
struct Schedule {
    __m128i x[4];
    std::uint32_t* wk;

    // Words t to t + 3: W[t] = sigma1(W[t-2]) + W[t-7] + sigma0(W[t-15]) +
    // W[t-16].
    SSSE3_INLINE void Group(int group)
    {
        const __m128i from15 = _mm_alignr_epi8(x[1], x[0], 4);
        const __m128i from7 = _mm_alignr_epi8(x[3], x[2], 4);
        __m128i words = _mm_add_epi32(_mm_add_epi32(x[0], from7), SmallSigma0(from15));
        words = _mm_add_epi32(words, SmallSigma1Pair<false>(x[3]));
        words = _mm_add_epi32(words, SmallSigma1Pair<true>(words));
        x[0] = x[1];
        x[1] = x[2];
        x[2] = x[3];
        x[3] = words;
        StoreWithConstants(wk, words, group);
    }

    SSSE3_INLINE void Start(const std::uint8_t* block, std::uint32_t* into)
    {
        wk = into;
        for (int g = 0; g < 4; ++g) {
            x[g] = LoadWords(block + 16 * g);
            StoreWithConstants(wk, x[g], g);
        }
    }

    // Groups 4 to 15 beside round groups 0 to 11.
    template <int RoundGroup>
    SSSE3_INLINE void After()
    {
        if constexpr (RoundGroup < 12)
            Group(RoundGroup + 4);
    }
};

} // namespace

SSSE3 void SHA256BlocksSsse3(DigestContext& context, const std::uint8_t* blocks, std::size_t count)
{
    LeaveLastBlockPending<64>(context, blocks, count);
    std::uint32_t state[8];
    std::memcpy(state, context.State, sizeof state);

    alignas(16) std::uint32_t wk[2][64];
    Schedule schedule;
    schedule.Start(blocks, wk[0]);
    for (int group = 4; group < 16; ++group)
        schedule.Group(group);

    for (std::size_t i = 0; i < count; ++i, blocks += 64) {
        // The last block schedules itself once more, unused, rather than
        // branch around the schedule beside every round.
        const std::uint8_t* next = i + 1 < count ? blocks + 64 : blocks;
        schedule.Start(next, wk[(i + 1) % 2]);
        SHA256Variables v = SHA256LoadVariables(state);
        SHA256RoundPasses<4, 0>(v, wk[i % 2], schedule);
        SHA256AddVariables(state, v);
    }

    std::memcpy(context.State, state, sizeof state);
}

#endif
