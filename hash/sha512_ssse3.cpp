// SHA-512 with the message schedule in SSSE3 registers, two 64-bit words at a
// time, worked out for the next block while the scalar rounds of this one
// run: the schedule keeps the vector units busy and the rounds the integer
// units. SSSE3 gives the byte shuffle that turns the block's big-endian words
// into numbers. This is the function of the processors without AVX2 and BMI2
// (sha512_avx2.cpp): without rorx a rotation overwrites its source and costs
// a copy, and the rounds are written out in assembly as SHA-256's are on
// these processors (sha256_ssse3.cpp), each capital sigma's three rotations
// side by side from two copies.

#include "sha512_constants.h"
#include "x86blocks.h"

#if X86_BLOCK_FUNCTIONS

#include <immintrin.h>

#include <cstring>

#include "sha2ssse3rounds.h"

#define SSSE3 __attribute__((target("ssse3")))
// The helpers are inlined whole into the one function, so that the variables
// and the schedule stay in registers across every round.
#define SSSE3_INLINE __attribute__((target("ssse3"), always_inline)) inline

namespace {

constexpr const auto& K = SHA512RoundConstants;

// ---------------------------------------------------------------------------
// The schedule: two words per register, word t of a pair in lane t % 2. Each
// pair is stored with its round constants added, as the rounds take it.

// Words 2p and 2p + 1 of the block, byte-swapped to numbers.
SSSE3_INLINE __m128i LoadWords(const std::uint8_t* p)
{
    const __m128i swapWords = _mm_set_epi64x(0x08090A0B0C0D0E0F, 0x0001020304050607);
    return _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), swapWords);
}

SSSE3_INLINE void StoreWithConstants(std::uint64_t* wk, __m128i words, int pair)
{
    const __m128i k = _mm_load_si128(reinterpret_cast<const __m128i*>(K + 2 * pair));
    _mm_store_si128(reinterpret_cast<__m128i*>(wk + 2 * pair), _mm_add_epi64(words, k));
}

// The eight pairs before the next: x[0] the oldest, words t-16 and t-15.
// Words t and t + 1 are W[t] = sigma1(W[t-2]) + W[t-7] + sigma0(W[t-15]) +
// W[t-16] (FIPS 180-4 section 6.4.2), worked out in `words` in two steps, the
// sigma1 terms from words t-2 and t-1, the pair before; `p`, `q` and `r` are
// the steps' scratch registers. SSE has no rotation: each small sigma is five
// shifts, the longer of two shifts the same way taken from the shorter,
// which saves a copy. Written out in assembly like the rounds, since the
// compiler spent some thirteen copies and spills a pair where these take
// seven.
struct Schedule {
    __m128i x[8];
    __m128i words, p, q, r;
    std::uint64_t* wk;

    template <int Step>
    SSSE3_INLINE void PairStep(int pair)
    {
        if constexpr (Step == 0) {
            // W[t-16] + W[t-7] + sigma0(W[t-15]).
            words = x[0];
            asm("movdqa %[x1], %[p]\n\t"
                "palignr $8, %[words], %[p]\n\t"
                "movdqa %[x5], %[q]\n\t"
                "palignr $8, %[x4], %[q]\n\t"
                "paddq %[q], %[words]\n\t"
                "movdqa %[p], %[q]\n\t"
                "psrlq $1, %[q]\n\t"
                "movdqa %[p], %[r]\n\t"
                "psrlq $7, %[r]\n\t"
                "pxor %[q], %[r]\n\t"
                "psrlq $7, %[q]\n\t"
                "pxor %[q], %[r]\n\t"
                "psllq $56, %[p]\n\t"
                "pxor %[p], %[r]\n\t"
                "psllq $7, %[p]\n\t"
                "pxor %[p], %[r]\n\t"
                "paddq %[r], %[words]"
                : [words] "+x"(words), [p] "=&x"(p), [q] "=&x"(q), [r] "=&x"(r)
                : [x1] "x"(x[1]), [x4] "x"(x[4]), [x5] "x"(x[5]));
        } else {
            // sigma1(W[t-2]) added; the pair is done, W + K stored.
            asm("movdqa %[x7], %[p]\n\t"
                "psrlq $6, %[p]\n\t"
                "movdqa %[x7], %[q]\n\t"
                "psrlq $19, %[q]\n\t"
                "pxor %[q], %[p]\n\t"
                "psrlq $42, %[q]\n\t"
                "pxor %[q], %[p]\n\t"
                "movdqa %[x7], %[q]\n\t"
                "psllq $3, %[q]\n\t"
                "pxor %[q], %[p]\n\t"
                "psllq $42, %[q]\n\t"
                "pxor %[q], %[p]\n\t"
                "paddq %[p], %[words]\n\t"
                "movdqa %[k], %[p]\n\t"
                "paddq %[words], %[p]\n\t"
                "movdqa %[p], %[wk]"
                : [words] "+x"(words), [p] "=&x"(p), [q] "=&x"(q),
                  [wk] "=m"(*reinterpret_cast<__m128i*>(wk + 2 * pair))
                : [x7] "x"(x[7]), [k] "m"(*reinterpret_cast<const __m128i*>(K + 2 * pair)));
            for (int i = 0; i < 7; ++i)
                x[i] = x[i + 1];
            x[7] = words;
        }
    }

    SSSE3_INLINE void Pair(int pair)
    {
        PairStep<0>(pair);
        PairStep<1>(pair);
    }

    // Its sixteen words, pairs 0 to 7.
    SSSE3_INLINE void Start(const std::uint8_t* block, std::uint64_t* into)
    {
        wk = into;
        for (int i = 0; i < 8; ++i) {
            x[i] = LoadWords(block + 16 * i);
            StoreWithConstants(wk, x[i], i);
        }
    }
};

// ---------------------------------------------------------------------------
// The rounds (sha2ssse3rounds.h) with SHA-512's turns, FIPS 180-4 section
// 4.1.3: Sigma1 turns by 14, 18 and 41, Sigma0 by 28, 34 and 39.
using Sigma1Turns = SHA2SigmaTurns<14, 18, 23>;
using Sigma0Turns = SHA2SigmaTurns<28, 34, 5>;
using Variables = SHA2Variables<std::uint64_t>;

// Sixteen of a block's 80 rounds from the W + K words at w, with, where
// `Beside` is true, pairs firstPair to firstPair + 7 of the next block's
// schedule a step after each round. Eight pairs leave the schedule's
// registers in the order they had, so the first 64 rounds run as a loop of
// four; in halves of 40 rounds the block ran 15 to 25 % slower, by how its
// code fell in the processor's cache of decoded instructions.
template <int R, bool Beside>
SSSE3_INLINE void SixteenRounds(Variables& v, const std::uint64_t* w, Schedule& schedule, int firstPair)
{
    if constexpr (R < 16) {
        SHA2RoundOfEight<R, Sigma1Turns, Sigma0Turns>(v, w);
        if constexpr (Beside)
            schedule.template PairStep<R % 2>(firstPair + R / 2);
        SixteenRounds<R + 1, Beside>(v, w, schedule, firstPair);
    }
}

} // namespace

SSSE3 void SHA512BlocksSsse3(DigestContext& context, const std::uint8_t* blocks, std::size_t count)
{
    LeaveLastBlockPending<128>(context, blocks, count);
    // Chaining value k is the little-endian 64-bit word at State + 2k.
    std::uint64_t state[8];
    std::memcpy(state, context.State, sizeof state);

    // W + K of the block whose rounds run, and of the next one.
    alignas(16) std::uint64_t wk[2][80];
    Schedule schedule;
    schedule.Start(blocks, wk[0]);
    for (int pair = 8; pair < 40; ++pair)
        schedule.Pair(pair);

    for (std::size_t i = 0; i < count; ++i, blocks += 128) {
        // The last block schedules itself once more, unused, rather than
        // branch around the schedule beside every round.
        const std::uint8_t* next = i + 1 < count ? blocks + 128 : blocks;
        schedule.Start(next, wk[(i + 1) % 2]);
        Variables v = SHA2LoadVariables(state);
        const std::uint64_t* w = wk[i % 2];
        for (int quarter = 0; quarter < 4; ++quarter)
            SixteenRounds<0, true>(v, w + 16 * quarter, schedule, 8 + 8 * quarter);
        SixteenRounds<0, false>(v, w + 64, schedule, 0);
        SHA2AddVariables(state, v);
    }

    std::memcpy(context.State, state, sizeof state);
}

#endif
