// SHA-256 with the message schedule of two blocks at once in AVX2 registers:
// the low 128-bit half of each register holds four words of one block, the
// high half the same four words of the next. Every instruction of the
// schedule works within the halves, so two blocks cost what one costs with
// SSSE3 (sha256_ssse3.cpp). The schedule of the next two blocks runs on the
// vector units while the scalar rounds (sha256rounds.h) of these two run on
// the integer units; BMI2 gives the rounds' rotations as rorx, which leaves
// its source intact and saves the copies.

#include "sha256_constants.h"
#include "x86blocks.h"

#if X86_AVX2_BLOCK_FUNCTION

#include <immintrin.h>

#include <cstring>

#define SHA256_ROUNDS_TARGET "avx2,bmi2"
#include "sha256rounds.h"

#define AVX2 __attribute__((target("avx2,bmi2")))
#define AVX2_INLINE __attribute__((target("avx2,bmi2"), always_inline)) inline

namespace {

constexpr const auto& K = SHA256RoundConstants;

// W + K of two blocks: group g's four words of the first block at 8g, of the
// second at 8g + 4.
using PairWk = std::uint32_t[128];

// Words 4g to 4g + 3 of both blocks, byte-swapped to numbers.
AVX2_INLINE __m256i LoadWords(const std::uint8_t* first, const std::uint8_t* second)
{
    const __m256i swapWords = _mm256_set_epi64x(0x0C0D0E0F08090A0B, 0x0405060700010203, 0x0C0D0E0F08090A0B,
                                                0x0405060700010203);
    const __m256i words = _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(first))),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(second)), 1);
    return _mm256_shuffle_epi8(words, swapWords);
}

AVX2_INLINE void StoreWithConstants(std::uint32_t* wk, __m256i words, int group)
{
    const __m128i k = _mm_load_si128(reinterpret_cast<const __m128i*>(K + 4 * group));
    const __m256i kk = _mm256_broadcastsi128_si256(k);
    _mm256_store_si256(reinterpret_cast<__m256i*>(wk + 8 * group), _mm256_add_epi32(words, kk));
}

// sigma0 of FIPS 180-4 section 4.1.2 on four words; AVX2 has no rotation.
AVX2_INLINE __m256i SmallSigma0(__m256i x)
{
    const __m256i right = _mm256_xor_si256(_mm256_xor_si256(_mm256_srli_epi32(x, 7), _mm256_srli_epi32(x, 18)),
                                           _mm256_srli_epi32(x, 3));
    const __m256i left = _mm256_xor_si256(_mm256_slli_epi32(x, 25), _mm256_slli_epi32(x, 14));
    return _mm256_xor_si256(right, left);
}

// sigma1 of words 2 and 3 of each half (`high` false) or of words 0 and 1
// (`high` true), placed in words 0 and 1 or 2 and 3 with zeros in the others.
// Each word is doubled into a 64-bit lane, where a 64-bit shift right is a
// 32-bit rotation in the low half.
template <bool High>
AVX2_INLINE __m256i SmallSigma1Pair(__m256i x)
{
    const __m256i doubled = High ? _mm256_shuffle_epi32(x, 0x50) : _mm256_shuffle_epi32(x, 0xFA);
    const __m256i sigma = _mm256_xor_si256(
        _mm256_xor_si256(_mm256_srli_epi64(doubled, 17), _mm256_srli_epi64(doubled, 19)),
        _mm256_srli_epi32(doubled, 10));
    // Words 0 and 2 hold the results; -1 bytes of a shuffle give zero.
    const __m256i toLow = _mm256_set_epi64x(-1, 0x0B0A090803020100, -1, 0x0B0A090803020100);
    const __m256i toHigh = _mm256_set_epi64x(0x0B0A090803020100, -1, 0x0B0A090803020100, -1);
    return _mm256_shuffle_epi8(sigma, High ? toHigh : toLow);
}

// The four groups before the next: x[0] the oldest, words t-16 to t-13.
struct Schedule {
    __m256i x[4];
    std::uint32_t* wk;

    // Words t to t + 3: W[t] = sigma1(W[t-2]) + W[t-7] + sigma0(W[t-15]) +
    // W[t-16].
    AVX2_INLINE void Group(int group)
    {
        __m256i words;
        Step<0>(words, group);
        Step<1>(words, group);
        Step<2>(words, group);
        Step<3>(words, group);
    }

    // The same in four steps, `words` carrying the sum from one to the next.
    template <int S>
    AVX2_INLINE void Step(__m256i& words, int group)
    {
        if constexpr (S == 0) {
            const __m256i from15 = _mm256_alignr_epi8(x[1], x[0], 4);
            const __m256i from7 = _mm256_alignr_epi8(x[3], x[2], 4);
            words = _mm256_add_epi32(_mm256_add_epi32(x[0], from7), SmallSigma0(from15));
        } else if constexpr (S == 1) {
            words = _mm256_add_epi32(words, SmallSigma1Pair<false>(x[3]));
        } else if constexpr (S == 2) {
            words = _mm256_add_epi32(words, SmallSigma1Pair<true>(words));
        } else {
            x[0] = x[1];
            x[1] = x[2];
            x[2] = x[3];
            x[3] = words;
            StoreWithConstants(wk, words, group);
        }
    }

    AVX2_INLINE void Start(const std::uint8_t* first, const std::uint8_t* second, std::uint32_t* into)
    {
        wk = into;
        for (int g = 0; g < 4; ++g) {
            x[g] = LoadWords(first + 16 * g, second + 16 * g);
            StoreWithConstants(wk, x[g], g);
        }
    }
};

// One group of the next pair's schedule beside a pass of rounds, a step
// after every second round. Put there, the vector instructions reach the
// processor spread among the scalar ones; gathered in one place they hold
// up the rounds that come in with them (measured about 1 % slower).
struct Beside {
    Schedule& schedule;
    int group;
    __m256i words;

    template <int Quarter>
    AVX2_INLINE void AfterQuarter()
    {
        schedule.Step<Quarter>(words, group);
    }
};

// The rounds of the passes that have no group beside them.
struct Alone {
    template <int Quarter>
    AVX2_INLINE void AfterQuarter()
    {
    }
};

// One block's rounds from its W + K in the pair's words at wk, with groups
// first to first + 5 of the next pair's schedule beside them: in each half
// of the block a group beside each of the first three passes and none beside
// the fourth, which spreads the vector work over the block (measured about
// 0.7 % faster than six groups beside the first six passes). The passes stay
// a loop: unrolled, the two blocks' rounds and the schedule come to some
// 15 KB of code, more than the processor's cache of decoded instructions
// holds, and the rounds then wait on decoding.
AVX2_INLINE void BlockRounds(std::uint32_t* state, const std::uint32_t* wk, Schedule& schedule, int first)
{
    SHA256Variables v = SHA256LoadVariables(state);
    Alone alone;
#pragma GCC unroll 1
    for (int half = 0; half < 2; ++half) {
        const std::uint32_t* w = wk + 64 * half;
#pragma GCC unroll 1
        for (int pass = 0; pass < 3; ++pass) {
            Beside beside{schedule, first + 3 * half + pass, {}};
            SHA256RoundPass<8>(v, w + 16 * pass, beside);
        }
        SHA256RoundPass<8>(v, w + 48, alone);
    }
    SHA256AddVariables(state, v);
}

} // namespace

AVX2 void SHA256BlocksAvx2(DigestContext& context, const std::uint8_t* blocks, std::size_t count)
{
    LeaveLastBlockPending<64>(context, blocks, count);
    std::uint32_t state[8];
    std::memcpy(state, context.State, sizeof state);

    alignas(32) PairWk wk[2];
    Schedule schedule;
    schedule.Start(blocks, count > 1 ? blocks + 64 : blocks, wk[0]);
    for (int group = 4; group < 16; ++group)
        schedule.Group(group);

    for (std::size_t i = 0, pair = 0; i < count; i += 2, ++pair, blocks += 128) {
        // After the last pair the schedule runs on once more, unused, rather
        // than branch around it beside every round.
        const std::uint8_t* next = i + 2 < count ? blocks + 128 : blocks;
        const std::uint8_t* nextSecond = i + 3 < count ? blocks + 192 : next;
        const std::uint32_t* current = wk[pair % 2];
        schedule.Start(next, nextSecond, wk[(pair + 1) % 2]);

        BlockRounds(state, current, schedule, 4);
        if (i + 1 < count)
            BlockRounds(state, current + 4, schedule, 10);
    }

    std::memcpy(context.State, state, sizeof state);
}

#endif
