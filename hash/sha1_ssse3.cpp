// SHA-1 with the message schedule in SSSE3 registers, four words at a time,
// worked out for the next block while the scalar rounds (sha1rounds.h) of
// this one run: the schedule keeps the vector units busy and the rounds the
// integer units. The AVX2 function (sha1_avx2.cpp) is the same schedule on
// two blocks at once.
//
// W[t] = rotl(W[t-3] ^ W[t-8] ^ W[t-14] ^ W[t-16], 1) makes the fourth word
// of a group wait for the first, which is put right with one more rotation.
// From word 32 on the schedule uses the same recurrence unrolled twice,
// W[t] = rotl(W[t-6] ^ W[t-16] ^ W[t-28] ^ W[t-32], 2), whose four words of a
// group are independent of one another.

#include "x86blocks.h"

#if X86_BLOCK_FUNCTIONS

#include <immintrin.h>

#include <cstring>

#define SHA1_ROUNDS_TARGET "ssse3"
#include "sha1rounds.h"

#define SSSE3 __attribute__((target("ssse3")))
#define SSSE3_INLINE __attribute__((target("ssse3"), always_inline)) inline

namespace {

constexpr std::uint32_t K[4] = {0x5A827999, 0x6ED9EBA1, 0x8F1BBCDC, 0xCA62C1D6};

SSSE3_INLINE __m128i LoadWords(const std::uint8_t* p)
{
    const __m128i swapWords = _mm_set_epi64x(0x0C0D0E0F08090A0B, 0x0405060700010203);
    return _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), swapWords);
}

template <int S>
SSSE3_INLINE __m128i RotateLeft(__m128i x)
{
    return _mm_or_si128(_mm_slli_epi32(x, S), _mm_srli_epi32(x, 32 - S));
}

// The eight groups before the next: x[0] the oldest, words t-32 to t-29.
struct Schedule {
    __m128i x[8] = {};
    std::uint32_t* wk;

    SSSE3_INLINE void Store(__m128i words, int group)
    {
        const __m128i k = _mm_set1_epi32(static_cast<int>(K[group / 5]));
        _mm_store_si128(reinterpret_cast<__m128i*>(wk + 4 * group), _mm_add_epi32(words, k));
    }

    SSSE3_INLINE void Push(__m128i words, int group)
    {
        for (int i = 0; i < 7; ++i)
            x[i] = x[i + 1];
        x[7] = words;
        Store(words, group);
    }

    SSSE3_INLINE void Group(int group)
    {
        if (group < 8) {
            // W[t-3] to W[t]: the last is not known yet and counts as zero.
            const __m128i from3 = _mm_srli_si128(x[7], 4);
            const __m128i from14 = _mm_alignr_epi8(x[5], x[4], 8);
            const __m128i sum = _mm_xor_si128(_mm_xor_si128(x[4], from14), _mm_xor_si128(x[6], from3));
            const __m128i words = RotateLeft<1>(sum);
            // The missing term of the fourth word, W[t] (the first), rotated
            // once with it.
            Push(_mm_xor_si128(words, RotateLeft<1>(_mm_slli_si128(words, 12))), group);
        } else {
            const __m128i from6 = _mm_alignr_epi8(x[7], x[6], 8);
            const __m128i sum = _mm_xor_si128(_mm_xor_si128(from6, x[4]), _mm_xor_si128(x[1], x[0]));
            Push(RotateLeft<2>(sum), group);
        }
    }

    SSSE3_INLINE void Start(const std::uint8_t* block, std::uint32_t* into)
    {
        wk = into;
        for (int g = 0; g < 4; ++g)
            Push(LoadWords(block + 16 * g), g);
    }

    // Group k + 4 after round group GroupsAfter[k]: the sixteen groups
    // beside the parity rounds (round groups 5 to 9 and 15 to 19), two after
    // most, since those rounds have the fewest integer instructions and the
    // vector ones take the least from them there (measured some 2 % faster
    // on Zen 3 than one group after each of the first sixteen round groups).
    static constexpr int GroupsAfter[16] = {5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 15, 15, 16, 17, 18, 19};

    template <int RoundGroup, int K = 0>
    SSSE3_INLINE void After()
    {
        if constexpr (K < 16) {
            if constexpr (GroupsAfter[K] == RoundGroup)
                Group(K + 4);
            After<RoundGroup, K + 1>();
        }
    }
};

} // namespace

// Aligned to 64 bytes, so that its instructions fall into the same 64-byte
// windows of the decoder and its cache wherever the linker puts it: on Zen 3
// the function's speed moves by some 3 % with the placement of its loop.
__attribute__((aligned(64))) SSSE3 void SHA1BlocksSsse3(DigestContext& context, const std::uint8_t* blocks,
                                                       std::size_t count)
{
    LeaveLastBlockPending<64>(context, blocks, count);
    std::uint32_t state[5];
    std::memcpy(state, context.State, sizeof state);

    alignas(16) std::uint32_t wk[2][80];
    Schedule schedule;
    schedule.Start(blocks, wk[0]);
    for (int group = 4; group < 20; ++group)
        schedule.Group(group);

    for (std::size_t i = 0; i < count; ++i, blocks += 64) {
        // The last block schedules itself once more, unused, rather than
        // branch around the schedule beside every round.
        const std::uint8_t* next = i + 1 < count ? blocks + 64 : blocks;
        schedule.Start(next, wk[(i + 1) % 2]);
        SHA1Variables v = SHA1LoadVariables(state);
        SHA1RoundsFrom<false, 4, 0>(v, wk[i % 2], schedule);
        SHA1AddVariables(state, v);
    }

    std::memcpy(context.State, state, sizeof state);
}

#endif
