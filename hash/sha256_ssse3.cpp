// SHA-256 with the message schedule in SSSE3 registers, four words at a time,
// worked out for the next block while the scalar rounds of this one run: the
// schedule keeps the vector units busy and the rounds the integer units, so
// from the second block of a run on the schedule costs the rounds little.
// SSSE3 gives the byte shuffle that turns the block's big-endian words into
// numbers; every x86-64 processor since 2008 has it. The AVX2 function
// (sha256_avx2.cpp) is the same schedule on two blocks.
//
// These are the processors without rorx, where the core, with the schedule
// beside the rounds, is bound by how many instructions it issues: the rounds
// (sha2ssse3rounds.h, 28 instructions a round) and the schedule (38 a group)
// are written out in assembly.

#include "sha256_constants.h"
#include "x86blocks.h"

#if X86_BLOCK_FUNCTIONS

#include <immintrin.h>

#include <cstring>

#include "sha2ssse3rounds.h"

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

// FIPS 180-4 section 4.1.2: Sigma1 turns by 6, 11 and 25, Sigma0 by 2, 13
// and 22.
using Sigma1Turns = SHA2SigmaTurns<6, 11, 14>;
using Sigma0Turns = SHA2SigmaTurns<2, 13, 9>;
using Variables = SHA2Variables<std::uint32_t>;

// The four groups before the next: x[0] the oldest, words t-16 to t-13.
// Words t to t + 3 are W[t] = sigma1(W[t-2]) + W[t-7] + sigma0(W[t-15]) +
// W[t-16] (FIPS 180-4 section 6.2.2), worked out in `words` in four steps;
// `p`, `q` and `r` carry what a step leaves to the next. SSE has no
// rotation: sigma0 is five shifts of the four words, the longer of two
// shifts the same way taken from the shorter, which saves a copy; sigma1
// doubles two words into 64-bit lanes, where a 64-bit shift right is a 32-bit
// rotation in the low half, two words at a time since words t + 2 and t + 3
// need the sigma1 of t and t + 1.
struct Schedule {
    __m128i x[4];
    __m128i words, p, q, r;
    std::uint32_t* wk;

    template <int Step>
    SSSE3_INLINE void GroupStep(int group)
    {
        // Words 0 and 2 of sigma1's lanes to 0 and 1 or to 2 and 3; -1 bytes
        // of a shuffle give zero.
        const __m128i toLow = _mm_set_epi64x(-1, 0x0B0A090803020100);
        const __m128i toHigh = _mm_set_epi64x(0x0B0A090803020100, -1);
        if constexpr (Step == 0) {
            // W[t-15..t-12] to p, W[t-16] + W[t-7] to words, the first
            // shifts of sigma0.
            words = x[0];
            asm("movdqa %[x1], %[p]\n\t"
                "palignr $4, %[words], %[p]\n\t"
                "movdqa %[x3], %[q]\n\t"
                "palignr $4, %[x2], %[q]\n\t"
                "paddd %[q], %[words]\n\t"
                "movdqa %[p], %[q]\n\t"
                "psrld $3, %[q]\n\t"
                "movdqa %[p], %[r]\n\t"
                "psrld $7, %[r]"
                : [words] "+x"(words), [p] "=&x"(p), [q] "=&x"(q), [r] "=&x"(r)
                : [x1] "x"(x[1]), [x2] "x"(x[2]), [x3] "x"(x[3]));
        } else if constexpr (Step == 1) {
            // The rest of sigma0, added; W[t-2] and W[t-1] doubled.
            asm("pxor %[r], %[q]\n\t"
                "psrld $11, %[r]\n\t"
                "pxor %[r], %[q]\n\t"
                "pslld $14, %[p]\n\t"
                "pxor %[p], %[q]\n\t"
                "pslld $11, %[p]\n\t"
                "pxor %[p], %[q]\n\t"
                "paddd %[q], %[words]\n\t"
                "pshufd $0xFA, %[x3], %[p]\n\t"
                "movdqa %[p], %[q]"
                : [words] "+x"(words), [p] "+x"(p), [q] "+x"(q), [r] "+x"(r)
                : [x3] "x"(x[3]));
        } else if constexpr (Step == 2) {
            // Their sigma1 added to words t and t + 1, which are then
            // doubled.
            asm("psrlq $17, %[q]\n\t"
                "psrld $10, %[p]\n\t"
                "pxor %[q], %[p]\n\t"
                "psrlq $2, %[q]\n\t"
                "pxor %[q], %[p]\n\t"
                "pshufb %[low], %[p]\n\t"
                "paddd %[p], %[words]\n\t"
                "pshufd $0x50, %[words], %[p]\n\t"
                "movdqa %[p], %[q]"
                : [words] "+x"(words), [p] "+x"(p), [q] "+x"(q)
                : [low] "x"(toLow));
        } else {
            // Their sigma1 added to words t + 2 and t + 3; the group is
            // done, W + K stored.
            asm("psrlq $17, %[q]\n\t"
                "psrld $10, %[p]\n\t"
                "pxor %[q], %[p]\n\t"
                "psrlq $2, %[q]\n\t"
                "pxor %[q], %[p]\n\t"
                "pshufb %[high], %[p]\n\t"
                "paddd %[p], %[words]\n\t"
                "movdqa %[k], %[p]\n\t"
                "paddd %[words], %[p]\n\t"
                "movdqa %[p], %[wk]"
                : [words] "+x"(words), [p] "+x"(p), [q] "+x"(q),
                  [wk] "=m"(*reinterpret_cast<__m128i*>(wk + 4 * group))
                : [high] "x"(toHigh), [k] "m"(*reinterpret_cast<const __m128i*>(K + 4 * group)));
            x[0] = x[1];
            x[1] = x[2];
            x[2] = x[3];
            x[3] = words;
        }
    }

    SSSE3_INLINE void Start(const std::uint8_t* block, std::uint32_t* into)
    {
        wk = into;
        for (int g = 0; g < 4; ++g) {
            x[g] = LoadWords(block + 16 * g);
            StoreWithConstants(wk, x[g], g);
        }
    }

    SSSE3_INLINE void Group(int group)
    {
        GroupStep<0>(group);
        GroupStep<1>(group);
        GroupStep<2>(group);
        GroupStep<3>(group);
    }
};

// Half a block's rounds, from round r on, with groups firstGroup to
// firstGroup + 5 of the next block's schedule a step after each of the first
// 24 rounds. Half rather than all 64 at once: unrolled whole, the 9 KB of the
// block's code overflowed the decoded-instruction cache at some of its
// alignments and then ran up to 15 % slower.
constexpr int RoundsPerHalf = 32;
constexpr int GroupsPerHalf = 6;

template <int R>
SSSE3_INLINE void HalfBlock(Variables& v, const std::uint32_t* w, Schedule& schedule, int firstGroup)
{
    if constexpr (R < RoundsPerHalf) {
        SHA2RoundOfEight<R, Sigma1Turns, Sigma0Turns>(v, w);
        if constexpr (R / 4 < GroupsPerHalf)
            schedule.template GroupStep<R % 4>(firstGroup + R / 4);
        HalfBlock<R + 1>(v, w, schedule, firstGroup);
    }
}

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
        Variables v = SHA2LoadVariables(state);
        const std::uint32_t* w = wk[i % 2];
        for (int half = 0; half < 2; ++half)
            HalfBlock<0>(v, w + RoundsPerHalf * half, schedule, 4 + GroupsPerHalf * half);
        SHA2AddVariables(state, v);
    }

    std::memcpy(context.State, state, sizeof state);
}

#endif
