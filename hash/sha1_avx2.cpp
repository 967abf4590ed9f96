// SHA-1 with the message schedule of two blocks at once in AVX2 registers:
// the low 128-bit half of each register holds four words of one block, the
// high half the same four words of the next, and every instruction of the
// schedule (that of sha1_ssse3.cpp) works within the halves. The schedule of
// the next two blocks runs on the vector units while the scalar rounds
// (sha1rounds.h) of these two run on the integer units; BMI2 gives the
// rounds' rotations as rorx, which leaves its source intact, and BMI1 the
// andn of rounds 0 to 19.

#include "x86blocks.h"

#if X86_AVX2_BLOCK_FUNCTION

#include <immintrin.h>

#include <cstring>

#define SHA1_ROUNDS_TARGET "avx2,bmi,bmi2"
#include "sha1rounds.h"

#define AVX2 __attribute__((target("avx2,bmi,bmi2")))
#define AVX2_INLINE __attribute__((target("avx2,bmi,bmi2"), always_inline)) inline

namespace {

constexpr std::uint32_t K[4] = {0x5A827999, 0x6ED9EBA1, 0x8F1BBCDC, 0xCA62C1D6};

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

template <int S>
AVX2_INLINE __m256i RotateLeft(__m256i x)
{
    return _mm256_or_si256(_mm256_slli_epi32(x, S), _mm256_srli_epi32(x, 32 - S));
}

// The eight groups before the next: x[0] the oldest, words t-32 to t-29.
// W + K of group g lies at 8g for the first block, 8g + 4 for the second.
struct Schedule {
    __m256i x[8] = {};
    std::uint32_t* wk;

    AVX2_INLINE void Push(__m256i words, int group)
    {
        for (int i = 0; i < 7; ++i)
            x[i] = x[i + 1];
        x[7] = words;
        const __m256i k = _mm256_set1_epi32(static_cast<int>(K[group / 5]));
        _mm256_store_si256(reinterpret_cast<__m256i*>(wk + 8 * group), _mm256_add_epi32(words, k));
    }

    AVX2_INLINE void Group(int group)
    {
        if (group < 8) {
            // W[t-3] to W[t]: the last is not known yet and counts as zero.
            const __m256i from3 = _mm256_srli_si256(x[7], 4);
            const __m256i from14 = _mm256_alignr_epi8(x[5], x[4], 8);
            const __m256i sum = _mm256_xor_si256(_mm256_xor_si256(x[4], from14), _mm256_xor_si256(x[6], from3));
            const __m256i words = RotateLeft<1>(sum);
            // The missing term of the fourth word, W[t] (the first), rotated
            // once with it.
            Push(_mm256_xor_si256(words, RotateLeft<1>(_mm256_slli_si256(words, 12))), group);
        } else {
            const __m256i from6 = _mm256_alignr_epi8(x[7], x[6], 8);
            const __m256i sum = _mm256_xor_si256(_mm256_xor_si256(from6, x[4]), _mm256_xor_si256(x[1], x[0]));
            Push(RotateLeft<2>(sum), group);
        }
    }

    AVX2_INLINE void Start(const std::uint8_t* first, const std::uint8_t* second, std::uint32_t* into)
    {
        wk = into;
        for (int g = 0; g < 4; ++g)
            Push(LoadWords(first + 16 * g, second + 16 * g), g);
    }
};

// The next pair's schedule beside the rounds: groups 4 to 11 beside the
// first block's rounds, 12 to 19 beside the second's, each after one of the
// round groups of the parity rounds (20 to 39 and 60 to 79). Those have the
// fewest integer instructions, so the vector ones take the least from them:
// measured 1.5 % faster on Zen 3 than the groups spread evenly over all
// twenty round groups; the other choices of eight among the parity rounds'
// ten measured from 4 % slower to as fast.
template <int First>
struct Beside {
    Schedule& schedule;

    // The schedule group after round group g, or -1 for none. The second
    // block's last group comes one round group earlier, after the next but
    // last: measured 1 % faster than after the last, as the first block's.
    static constexpr int GroupAfter(int g)
    {
        constexpr int after[8] = {5, 6, 7, 8, 9, 15, 17, First == 4 ? 19 : 18};
        for (int k = 0; k < 8; ++k) {
            if (after[k] == g)
                return First + k;
        }
        return -1;
    }

    template <int RoundGroup>
    AVX2_INLINE void After()
    {
        if constexpr (GroupAfter(RoundGroup) >= 0)
            schedule.Group(GroupAfter(RoundGroup));
    }
};

} // namespace

// Aligned to 64 bytes, so that its instructions fall into the same 64-byte
// windows of the decoder and its cache wherever the linker puts it: the
// function measured 2 to 3 % slower on Zen 3 starting 32 bytes past one.
__attribute__((aligned(64))) AVX2 void SHA1BlocksAvx2(DigestContext& context, const std::uint8_t* blocks,
                                                      std::size_t count)
{
    LeaveLastBlockPending<64>(context, blocks, count);
    std::uint32_t state[5];
    std::memcpy(state, context.State, sizeof state);

    alignas(32) std::uint32_t wk[2][160];
    Schedule schedule;
    schedule.Start(blocks, count > 1 ? blocks + 64 : blocks, wk[0]);
    for (int group = 4; group < 20; ++group)
        schedule.Group(group);

    for (std::size_t i = 0, pair = 0; i < count; i += 2, ++pair, blocks += 128) {
        // After the last pair the schedule runs on once more, unused, rather
        // than branch around it beside every round.
        const std::uint8_t* next = i + 2 < count ? blocks + 128 : blocks;
        const std::uint8_t* nextSecond = i + 3 < count ? blocks + 192 : next;
        const std::uint32_t* current = wk[pair % 2];
        schedule.Start(next, nextSecond, wk[(pair + 1) % 2]);

        Beside<4> first{schedule};
        SHA1Variables v = SHA1LoadVariables(state);
        SHA1RoundsFrom<true, 8, 0>(v, current, first);
        SHA1AddVariables(state, v);
        if (i + 1 < count) {
            Beside<12> second{schedule};
            v = SHA1LoadVariables(state);
            SHA1RoundsFrom<true, 8, 0>(v, current + 4, second);
            SHA1AddVariables(state, v);
        }
    }

    std::memcpy(context.State, state, sizeof state);
}

#endif
