// SHA-1 on the SHA instructions: sha1rnds4 runs four rounds, sha1nexte
// derives the fifth variable of the next four rounds from the first of the
// four before, sha1msg1 and sha1msg2 expand the schedule four words at a time.
// The state stays in registers for a whole run of blocks.

#include "x86blocks.h"

#if X86_BLOCK_FUNCTIONS

#include <immintrin.h>

#define SHA_NI __attribute__((target("sha,sse4.1")))

namespace {

// The instructions hold four schedule words with the first in the top 32
// bits: reversing all 16 bytes of the block's big-endian words puts them so.
SHA_NI inline __m128i LoadWords(const std::uint8_t* p)
{
    const __m128i reverseBytes = _mm_set_epi64x(0x0001020304050607, 0x08090A0B0C0D0E0F);
    return _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), reverseBytes);
}

// Rounds 4g to 4g + 3 with the round function and constant of their fifth of
// the rounds, then on to group g + 1. `w` holds the schedule words of groups
// g to g + 3, group g in w[g % 4]; `before` is abcd as it was before group
// g - 1, from which sha1nexte forms this group's e. Returns abcd as it was
// before the last group, from which the block's last e follows.
template <int Group>
SHA_NI inline __m128i Groups(__m128i& abcd, __m128i before, __m128i wPlusE, __m128i (&w)[4])
{
    if constexpr (Group < 20) {
        if constexpr (Group > 0)
            wPlusE = _mm_sha1nexte_epu32(before, w[Group % 4]);
        // The words of group g + 4 replace those of group g, which no later
        // group reads: W[t] = rotl(W[t-3] ^ W[t-8] ^ W[t-14] ^ W[t-16], 1).
        // They come before this group's rounds, which wait for the rounds
        // before them: ahead of sha1rnds4 in the program, the schedule's
        // instructions run while it waits instead of holding it up.
        if constexpr (Group + 4 < 20) {
            __m128i& next = w[Group % 4];
            next = _mm_sha1msg1_epu32(next, w[(Group + 1) % 4]);
            next = _mm_xor_si128(next, w[(Group + 2) % 4]);
            next = _mm_sha1msg2_epu32(next, w[(Group + 3) % 4]);
        }
        const __m128i current = abcd;
        abcd = _mm_sha1rnds4_epu32(abcd, wPlusE, Group / 5);
        return Groups<Group + 1>(abcd, current, wPlusE, w);
    } else {
        return before;
    }
}

} // namespace

// Aligned to 64 bytes as SHA1BlocksAvx2 is: with the schedule ahead of the
// rounds, measured 0.7 % faster on Zen 3; either alone changed nothing.
__attribute__((aligned(64))) SHA_NI void SHA1BlocksShaNi(DigestContext& context, const std::uint8_t* blocks,
                                                         std::size_t count)
{
    LeaveLastBlockPending<64>(context, blocks, count);
    // a, b, c, d with a in the top word; e alone in the top word.
    __m128i abcd = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(context.State)), 0x1B);
    __m128i e = _mm_set_epi32(static_cast<int>(context.State[4]), 0, 0, 0);

    for (; count > 0; --count, blocks += 64) {
        __m128i w[4] = {LoadWords(blocks), LoadWords(blocks + 16), LoadWords(blocks + 32), LoadWords(blocks + 48)};
        const __m128i abcdBefore = abcd;
        const __m128i eBefore = e;
        const __m128i beforeLast = Groups<0>(abcd, abcd, _mm_add_epi32(e, w[0]), w);
        e = _mm_sha1nexte_epu32(beforeLast, eBefore);
        abcd = _mm_add_epi32(abcd, abcdBefore);
    }

    _mm_storeu_si128(reinterpret_cast<__m128i*>(context.State), _mm_shuffle_epi32(abcd, 0x1B));
    context.State[4] = static_cast<std::uint32_t>(_mm_extract_epi32(e, 3));
}

#endif
