// SHA-256 with the message schedule of two blocks at once in AVX2 registers:
// the low 128-bit half of each register holds four words of one block, the
// high half the same four words of the next. Every instruction of the
// schedule works within the halves, so two blocks cost what one costs with
// SSSE3 (sha256_ssse3.cpp). The schedule of the next two blocks runs on the
// vector units while the scalar rounds of these two run on the integer
// units; BMI2 gives the rounds' rotations as rorx, which leaves its source
// intact and saves the copies.

#include "sha256_constants.h"
#include "x86blocks.h"

#if X86_AVX2_BLOCK_FUNCTION

#include <immintrin.h>

#include <cstring>

#include "sha2rorxround.h"
#include "sha2variables.h"

#define AVX2 __attribute__((target("avx2,bmi2")))
#define AVX2_INLINE __attribute__((target("avx2,bmi2"), always_inline)) inline

namespace {

constexpr const auto& K = SHA256RoundConstants;

// W + K of two blocks: group g's four words of the first block at 8g, of the
// second at 8g + 4.
using PairWk = std::uint32_t[128];

// The round constants twice over, laid out as PairWk, once for each
// block's half of the register: one addition from memory instead of a
// broadcast and an addition.
struct DoubledConstants {
    alignas(32) std::uint32_t k[128];

    constexpr DoubledConstants() : k{}
    {
        for (int i = 0; i < 128; ++i)
            k[i] = K[4 * (i / 8) + i % 4];
    }
};
constexpr DoubledConstants KK;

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
    const __m256i k = _mm256_load_si256(reinterpret_cast<const __m256i*>(KK.k + 8 * group));
    _mm256_store_si256(reinterpret_cast<__m256i*>(wk + 8 * group), _mm256_add_epi32(words, k));
}

// Words 0 and 2 of each half to words 0 and 1 or to 2 and 3 of the half;
// -1 bytes of a shuffle give zero.
alignas(32) constexpr std::uint8_t ToLow[32] = {0,    1,    2,    3,    8,    9,    10,   11,   0xFF, 0xFF, 0xFF,
                                                0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0,    1,    2,    3,    8,    9,
                                                10,   11,   0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
alignas(32) constexpr std::uint8_t ToHigh[32] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0,    1,    2,
                                                 3,    8,    9,    10,   11,   0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                 0xFF, 0xFF, 0,    1,    2,    3,    8,    9,    10,   11};

// The four groups before the next, round a ring: for the group G of a run of
// four, x[G] holds the oldest, words t-16 to t-13, and x[(G + 3) % 4] the
// newest (the groups name the registers round the ring instead of moving
// their contents on). Words t to t + 3 are W[t] = sigma1(W[t-2]) + W[t-7] +
// sigma0(W[t-15]) + W[t-16] (FIPS 180-4 section 6.2.2), summed into x[G] in
// four steps; p, q and r carry what a step leaves to the next. AVX2 has no
// rotation: sigma0 is five shifts; sigma1 doubles two words into 64-bit
// lanes, where a 64-bit shift right is a 32-bit rotation in the low half, two
// words at a time since words t + 2 and t + 3 need the sigma1 of t and t + 1.
// Written out as instructions: from intrinsics, GCC gathered each group's
// steps ahead of its rounds, which then waited on them.
struct Schedule {
    __m256i x[4];
    __m256i p, q, r;

    // Step S of group G; the group's words go to wk[8 * G], with their
    // constants from kk[8 * G].
    template <int G, int S>
    AVX2_INLINE void Step(std::uint32_t* wk, const std::uint32_t* kk)
    {
        __m256i& x0 = x[G % 4];
        const __m256i& x1 = x[(G + 1) % 4];
        const __m256i& x2 = x[(G + 2) % 4];
        const __m256i& x3 = x[(G + 3) % 4];
        if constexpr (S == 0) {
            // W[t-15..t-12] to p, W[t-7..t-4] added, the first shifts of
            // sigma0.
            asm("vpalignr $4, %[x0], %[x1], %[p]\n\t"
                "vpalignr $4, %[x2], %[x3], %[q]\n\t"
                "vpaddd %[q], %[x0], %[x0]\n\t"
                "vpsrld $3, %[p], %[q]\n\t"
                "vpsrld $7, %[p], %[r]\n\t"
                "vpxor %[r], %[q], %[q]"
                : [x0] "+x"(x0), [p] "=&x"(p), [q] "=&x"(q), [r] "=&x"(r)
                : [x1] "x"(x1), [x2] "x"(x2), [x3] "x"(x3));
        } else if constexpr (S == 1) {
            // The rest of sigma0, added; W[t-2] and W[t-1] doubled.
            asm("vpsrld $18, %[p], %[r]\n\t"
                "vpxor %[r], %[q], %[q]\n\t"
                "vpslld $14, %[p], %[r]\n\t"
                "vpxor %[r], %[q], %[q]\n\t"
                "vpslld $25, %[p], %[r]\n\t"
                "vpxor %[r], %[q], %[q]\n\t"
                "vpaddd %[q], %[x0], %[x0]\n\t"
                "vpshufd $0xFA, %[x3], %[p]"
                : [x0] "+x"(x0), [p] "+x"(p), [q] "+x"(q), [r] "+x"(r)
                : [x3] "x"(x3));
        } else if constexpr (S == 2) {
            // Their sigma1 added to words t and t + 1, which are then
            // doubled.
            asm("vpsrld $10, %[p], %[q]\n\t"
                "vpsrlq $17, %[p], %[r]\n\t"
                "vpxor %[r], %[q], %[q]\n\t"
                "vpsrlq $19, %[p], %[r]\n\t"
                "vpxor %[r], %[q], %[q]\n\t"
                "vpshufb %[low], %[q], %[q]\n\t"
                "vpaddd %[q], %[x0], %[x0]\n\t"
                "vpshufd $0x50, %[x0], %[p]"
                : [x0] "+x"(x0), [p] "+x"(p), [q] "+x"(q), [r] "+x"(r)
                : [low] "m"(*reinterpret_cast<const __m256i*>(ToLow)));
        } else {
            // Their sigma1 added to words t + 2 and t + 3; the group is
            // done, W + K stored.
            asm("vpsrld $10, %[p], %[q]\n\t"
                "vpsrlq $17, %[p], %[r]\n\t"
                "vpxor %[r], %[q], %[q]\n\t"
                "vpsrlq $19, %[p], %[r]\n\t"
                "vpxor %[r], %[q], %[q]\n\t"
                "vpshufb %[high], %[q], %[q]\n\t"
                "vpaddd %[q], %[x0], %[x0]\n\t"
                "vpaddd %[kk], %[x0], %[q]\n\t"
                "vmovdqu %[q], %[wk]"
                : [x0] "+x"(x0), [p] "+x"(p), [q] "+x"(q), [r] "+x"(r),
                  [wk] "=m"(*reinterpret_cast<__m256i*>(wk + 8 * G))
                : [high] "m"(*reinterpret_cast<const __m256i*>(ToHigh)),
                  [kk] "m"(*reinterpret_cast<const __m256i*>(kk + 8 * G)));
        }
    }

    // The pair's first four groups, stored at wk.
    AVX2_INLINE void Start(const std::uint8_t* first, const std::uint8_t* second, std::uint32_t* wk)
    {
        for (int g = 0; g < 4; ++g) {
            x[g] = LoadWords(first + 16 * g, second + 16 * g);
            StoreWithConstants(wk, x[g], g);
        }
    }

    // Four groups, after which each register is back in its place.
    AVX2_INLINE void FourGroups(std::uint32_t* wk, const std::uint32_t* kk)
    {
        Group<0>(wk, kk);
        Group<1>(wk, kk);
        Group<2>(wk, kk);
        Group<3>(wk, kk);
    }

    template <int G>
    AVX2_INLINE void Group(std::uint32_t* wk, const std::uint32_t* kk)
    {
        Step<G, 0>(wk, kk);
        Step<G, 1>(wk, kk);
        Step<G, 2>(wk, kk);
        Step<G, 3>(wk, kk);
    }
};

// ---------------------------------------------------------------------------
// The rounds. With the schedule off their units, they are bound by how many
// instructions they issue rather than by their chains, so this form takes the
// fewest: W + K is read as one word, the new e is d plus the first temporary
// sum, and the majority is ((a ^ b) & (b ^ c)) ^ b, where b ^ c is the
// a ^ b of the round before. The order of the round's instructions
// (sha2rorxround.h) counts here as in SHA-512's: Sigma1 built first, as the
// SSSE3 function has it, measured 10 % slower, and the choice added before
// Sigma1 is built 9 % slower.
// One round (sha2rorxround.h) with SHA-256's turns, FIPS 180-4 section
// 4.1.2, and its W + K word in the operand named w.
#define SHA256_ROUND(a, b, d, e, f, g, h, bc, ab, w) \
    SHA2_RORX_ROUND(a, b, d, e, f, g, h, bc, ab, "%[" w "]", "$6", "$11", "$25", "$2", "$13", "$22")

// Rounds 2q and 2q + 1 of a pass of eight for Quarter q, from the W + K
// words at w: the first four rounds read w[0] to w[3], the last four the next
// group's words at w + 8 (PairWk). Each variable is in its own role before
// the first quarter and back in it after the last; two rounds bring b ^ c
// back to `bc`.
template <int Quarter>
AVX2_INLINE void TwoRounds(SHA2Variables<std::uint32_t>& v, const std::uint32_t* w)
{
    std::uint32_t ab, t0, t1;
    constexpr int At = Quarter < 2 ? 2 * Quarter : 8 + 2 * (Quarter - 2);
#define SHA256_OPERANDS                                                                                        \
    : [a] "+r"(v.a), [b] "+r"(v.b), [c] "+r"(v.c), [d] "+r"(v.d), [e] "+r"(v.e), [f] "+r"(v.f), [g] "+r"(v.g), \
      [h] "+r"(v.h), [x] "+r"(v.bc), [y] "=&r"(ab), [t0] "=&r"(t0), [t1] "=&r"(t1)                            \
    : [w0] "m"(w[At]), [w1] "m"(w[At + 1])                                                                     \
    : "cc"
    if constexpr (Quarter == 0) {
        asm(SHA256_ROUND("a", "b", "d", "e", "f", "g", "h", "x", "y", "w0")
                SHA256_ROUND("h", "a", "c", "d", "e", "f", "g", "y", "x", "w1") SHA256_OPERANDS);
    } else if constexpr (Quarter == 1) {
        asm(SHA256_ROUND("g", "h", "b", "c", "d", "e", "f", "x", "y", "w0")
                SHA256_ROUND("f", "g", "a", "b", "c", "d", "e", "y", "x", "w1") SHA256_OPERANDS);
    } else if constexpr (Quarter == 2) {
        asm(SHA256_ROUND("e", "f", "h", "a", "b", "c", "d", "x", "y", "w0")
                SHA256_ROUND("d", "e", "g", "h", "a", "b", "c", "y", "x", "w1") SHA256_OPERANDS);
    } else {
        asm(SHA256_ROUND("c", "d", "f", "g", "h", "a", "b", "x", "y", "w0")
                SHA256_ROUND("b", "c", "e", "f", "g", "h", "a", "y", "x", "w1") SHA256_OPERANDS);
    }
#undef SHA256_OPERANDS
}

// Eight rounds from groups 2P and 2P + 1 at w, with group P of a run of four
// of the schedule beside them, a step after every second round (With
// false: none). Two steps after every fourth round measured 0.6 % slower, a
// step before every second round 0.7 % and half a step after every round
// 1.3 %.
template <int P, bool With>
AVX2_INLINE void Pass(SHA2Variables<std::uint32_t>& v, const std::uint32_t* w, Schedule& s, std::uint32_t* wk,
                      const std::uint32_t* kk)
{
    const std::uint32_t* at = w + 16 * P;
    TwoRounds<0>(v, at);
    if constexpr (With)
        s.Step<P, 0>(wk, kk);
    TwoRounds<1>(v, at);
    if constexpr (With)
        s.Step<P, 1>(wk, kk);
    TwoRounds<2>(v, at);
    if constexpr (With)
        s.Step<P, 2>(wk, kk);
    TwoRounds<3>(v, at);
    if constexpr (With)
        s.Step<P, 3>(wk, kk);
}

// Half a block's rounds, 32 from w, with four groups of the schedule beside
// them or none.
template <bool With>
AVX2_INLINE void HalfBlock(SHA2Variables<std::uint32_t>& v, const std::uint32_t* w, Schedule& s, std::uint32_t* wk,
                           const std::uint32_t* kk)
{
    Pass<0, With>(v, w, s, wk, kk);
    Pass<1, With>(v, w, s, wk, kk);
    Pass<2, With>(v, w, s, wk, kk);
    Pass<3, With>(v, w, s, wk, kk);
}

// A pair's rounds from its words at wk, with the twelve groups of the next
// pair's schedule that follow its first four beside them, its words stored
// at nextWk: four groups beside each of the first three halves of a block,
// none beside the last. A run of four groups brings the schedule's registers
// back to their places, which makes half a block the loop's body. The body
// stays a loop: unrolled, the rounds and the schedule would come to more
// code than the processor's cache of decoded instructions holds.
AVX2_INLINE void PairRounds(std::uint32_t* state, const std::uint32_t* wk, Schedule& ring, std::uint32_t* nextWk,
                            int blocks)
{
    // The ring in a copy of its own, so that it stays in registers.
    Schedule s = ring;
    SHA2Variables<std::uint32_t> v = SHA2LoadVariables(state);
    const std::uint32_t* w = wk;
    std::uint32_t* into = nextWk + 32;
    const std::uint32_t* kk = KK.k + 32;
    // A block on its own is the last, and no pair follows that would need
    // the rest of the schedule.
    const int halves = blocks == 2 ? 3 : 2;
#pragma GCC unroll 1
    for (int half = 0; half < halves; ++half, w += 64, into += 32, kk += 32) {
        HalfBlock<true>(v, w, s, into, kk);
        if (half == 1) {
            SHA2AddVariables(state, v);
            v = SHA2LoadVariables(state);
            // On to the second block's words, four on from the first's.
            w = wk + 4 - 64;
        }
    }
    if (blocks == 2) {
        HalfBlock<false>(v, w, s, into, kk);
        SHA2AddVariables(state, v);
    }
    ring = s;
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
#pragma GCC unroll 1
    for (int run = 1; run < 4; ++run)
        schedule.FourGroups(wk[0] + 32 * run, KK.k + 32 * run);

    for (std::size_t i = 0, pair = 0; i < count; i += 2, ++pair, blocks += 128) {
        // After the last pair the schedule runs on once more, unused, rather
        // than branch around it beside the rounds.
        const std::uint8_t* next = i + 2 < count ? blocks + 128 : blocks;
        const std::uint8_t* nextSecond = i + 3 < count ? blocks + 192 : next;
        std::uint32_t* nextWk = wk[(pair + 1) % 2];
        schedule.Start(next, nextSecond, nextWk);
        PairRounds(state, wk[pair % 2], schedule, nextWk, i + 1 < count ? 2 : 1);
    }

    std::memcpy(context.State, state, sizeof state);
}

#endif
