// SHA-256 on the SHA instructions: sha256rnds2 runs two rounds, sha256msg1
// and sha256msg2 expand the schedule four words at a time. The state stays
// in registers for a whole run of blocks.

#include "sha256_constants.h"
#include "x86blocks.h"

#if X86_BLOCK_FUNCTIONS

#include <immintrin.h>

#define SHA_NI __attribute__((target("sha,sse4.1")))

namespace {

constexpr const auto& K = SHA256RoundConstants;

// Four schedule words, the first in the low 32 bits: each big-endian word of
// the block byte-swapped in place.
SHA_NI inline __m128i LoadWords(const std::uint8_t* p)
{
    const __m128i swapWords = _mm_set_epi64x(0x0C0D0E0F08090A0B, 0x0405060700010203);
    return _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), swapWords);
}

// Rounds 4g to 4g + 3, then on to group g + 1. sha256rnds2 takes a, b, e, f
// (from the top word down) in one register and c, d, g, h in the other, and
// returns the new a, b, e, f; the old ones are then the new c, d, g, h. `w`
// holds the schedule words of groups g to g + 3, group g in w[g % 4].
template <int Group>
SHA_NI inline void Groups(__m128i& abef, __m128i& cdgh, __m128i (&w)[4])
{
    if constexpr (Group < 16) {
        const __m128i wk = _mm_add_epi32(w[Group % 4], _mm_load_si128(reinterpret_cast<const __m128i*>(K + 4 * Group)));
        cdgh = _mm_sha256rnds2_epu32(cdgh, abef, wk);
        abef = _mm_sha256rnds2_epu32(abef, cdgh, _mm_unpackhi_epi64(wk, wk));
        // The words of group g + 4 replace those of group g: W[t] =
        // sigma1(W[t-2]) + W[t-7] + sigma0(W[t-15]) + W[t-16], where sha256msg1
        // adds the sigma0 terms, W[t-7] comes from groups g + 2 and g + 3, and
        // sha256msg2 adds the sigma1 terms, two of them from its own results.
        if constexpr (Group + 4 < 16) {
            __m128i& next = w[Group % 4];
            next = _mm_sha256msg1_epu32(next, w[(Group + 1) % 4]);
            next = _mm_add_epi32(next, _mm_alignr_epi8(w[(Group + 3) % 4], w[(Group + 2) % 4], 4));
            next = _mm_sha256msg2_epu32(next, w[(Group + 3) % 4]);
        }
        Groups<Group + 1>(abef, cdgh, w);
    }
}

} // namespace

SHA_NI void SHA256BlocksShaNi(DigestContext& context, const std::uint8_t* blocks, std::size_t count)
{
    LeaveLastBlockPending<64>(context, blocks, count);
    // State words a..h, a lowest: into a, b, e, f and c, d, g, h from the top
    // word down.
    const __m128i abcd = _mm_loadu_si128(reinterpret_cast<const __m128i*>(context.State));
    const __m128i efgh = _mm_loadu_si128(reinterpret_cast<const __m128i*>(context.State + 4));
    __m128i abef = _mm_shuffle_epi32(_mm_unpacklo_epi64(efgh, abcd), 0xB1);
    __m128i cdgh = _mm_shuffle_epi32(_mm_unpackhi_epi64(efgh, abcd), 0xB1);

    for (; count > 0; --count, blocks += 64) {
        __m128i w[4] = {LoadWords(blocks), LoadWords(blocks + 16), LoadWords(blocks + 32), LoadWords(blocks + 48)};
        const __m128i abefBefore = abef;
        const __m128i cdghBefore = cdgh;
        Groups<0>(abef, cdgh, w);
        abef = _mm_add_epi32(abef, abefBefore);
        cdgh = _mm_add_epi32(cdgh, cdghBefore);
    }

    // e, f, a, b and g, h, c, d, lowest first; a, b, c, d and e, f, g, h.
    const __m128i efab = _mm_shuffle_epi32(abef, 0xB1);
    const __m128i ghcd = _mm_shuffle_epi32(cdgh, 0xB1);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(context.State), _mm_unpackhi_epi64(efab, ghcd));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(context.State + 4), _mm_unpacklo_epi64(efab, ghcd));
}

#endif
