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

// The words of group g + 4 in place of those of group g, which no later
// group reads: W[t] = rotl(W[t-3] ^ W[t-8] ^ W[t-14] ^ W[t-16], 1).
#define SHA1_NEXT_WORDS                                                                                        \
    "sha1msg1 %[w1], %[w0]\n\t"                                                                                \
    "pxor %[w2], %[w0]\n\t"                                                                                    \
    "sha1msg2 %[w3], %[w0]\n\t"

// Four rounds, keeping abcd as it was before them for the next group's e.
#define SHA1_FOUR_ROUNDS                                                                                       \
    "movdqa %[abcd], %[before]\n\t"                                                                            \
    "sha1rnds4 %[f], %[e], %[abcd]"

// Rounds 4g to 4g + 3 with the round function and constant of their fifth of
// the rounds, then on to group g + 1. `w` holds the schedule words of groups
// g to g + 3, group g in w[g % 4]. For g > 0 `wPlusE` holds abcd as it was
// before group g - 1, from which sha1nexte forms this group's e and adds it
// to the group's words; group 0 finds them added already. `before` receives
// abcd as it was before this group: it is the next group's `wPlusE`, the two
// trading places from group to group, and after the last group `wPlusE`
// holds abcd as it was before that group, from which the block's last e
// follows.
//
// The next words come ahead of sha1rnds4, which waits for the rounds before
// it: they run while it waits instead of taking its unit when it could
// start. Each group is one piece of assembly because the compiler, given the
// same order as intrinsics, moved the schedule behind the rounds again: a
// cycle a block slower on Zen 3, where the loop now takes as long as
// OpenSSL's, 1 % above the 121 cycles of the 20 sha1rnds4 and the
// feed-forward that each wait for the one before.
template <int Group>
SHA_NI inline void Groups(__m128i& abcd, __m128i& wPlusE, __m128i& before, __m128i (&w)[4])
{
    if constexpr (Group < 20) {
        __m128i& next = w[Group % 4];
        const __m128i& w1 = w[(Group + 1) % 4];
        const __m128i& w2 = w[(Group + 2) % 4];
        const __m128i& w3 = w[(Group + 3) % 4];
        if constexpr (Group == 0) {
            asm(SHA1_NEXT_WORDS SHA1_FOUR_ROUNDS
                : [abcd] "+x"(abcd), [before] "=&x"(before), [w0] "+x"(next)
                : [e] "x"(wPlusE), [w1] "x"(w1), [w2] "x"(w2), [w3] "x"(w3), [f] "i"(Group / 5));
        } else if constexpr (Group + 4 < 20) {
            asm("sha1nexte %[w0], %[e]\n\t" SHA1_NEXT_WORDS SHA1_FOUR_ROUNDS
                : [abcd] "+x"(abcd), [e] "+x"(wPlusE), [before] "=&x"(before), [w0] "+x"(next)
                : [w1] "x"(w1), [w2] "x"(w2), [w3] "x"(w3), [f] "i"(Group / 5));
        } else {
            asm("sha1nexte %[w0], %[e]\n\t" SHA1_FOUR_ROUNDS
                : [abcd] "+x"(abcd), [e] "+x"(wPlusE), [before] "=&x"(before)
                : [w0] "x"(next), [f] "i"(Group / 5));
        }
        Groups<Group + 1>(abcd, before, wPlusE, w);
    }
}

#undef SHA1_NEXT_WORDS
#undef SHA1_FOUR_ROUNDS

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
        __m128i wPlusE = _mm_add_epi32(e, w[0]);
        __m128i before;
        Groups<0>(abcd, wPlusE, before, w);
        e = _mm_sha1nexte_epu32(wPlusE, eBefore);
        abcd = _mm_add_epi32(abcd, abcdBefore);
    }

    _mm_storeu_si128(reinterpret_cast<__m128i*>(context.State), _mm_shuffle_epi32(abcd, 0x1B));
    context.State[4] = static_cast<std::uint32_t>(_mm_extract_epi32(e, 3));
}

#endif
