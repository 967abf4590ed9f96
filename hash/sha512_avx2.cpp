// SHA-512 with the message schedule of two blocks at once in AVX2 registers:
// the low 128-bit half of each register holds two words of one block, the
// high half the same two words of the next. Every instruction of the
// schedule works within the halves, so two blocks cost what one costs on
// 128-bit registers, and each new pair of words needs sigma1 of the pair
// before only, with nothing moved across the halves. The schedule of the
// next two blocks runs on the vector units while the scalar rounds of these
// two run on the integer units; BMI2 gives the rounds' rotations as rorx,
// which leaves its source intact and saves the copies.

#include "sha512_constants.h"
#include "x86blocks.h"

#if X86_AVX2_BLOCK_FUNCTION

#include <immintrin.h>

#include <cstring>

#include "sha2rorxround.h"
#include "sha2variables.h"

#define AVX2 __attribute__((target("avx2,bmi2")))
// The helpers are inlined whole into the one function, so that the variables
// and the schedule stay in registers across every round.
#define AVX2_INLINE __attribute__((target("avx2,bmi2"), always_inline)) inline

namespace {

constexpr const auto& K = SHA512RoundConstants;

// W + K of two blocks: words 2j and 2j + 1 of the first block at 4j and
// 4j + 1, of the second at 4j + 2 and 4j + 3, as one 256-bit store of the
// schedule leaves them. The rounds of a pair read one such buffer while the
// schedule of the next fills the other, the two side by side: padded to 2 or
// 4 KiB apart, the function measured 8 % slower on this processor.
using PairWk = std::uint64_t[160];

// ---------------------------------------------------------------------------
// The schedule.

// Words 2j and 2j + 1 of both blocks, byte-swapped to numbers.
AVX2_INLINE __m256i LoadWords(const std::uint8_t* first, const std::uint8_t* second)
{
    const __m256i swapWords =
        _mm256_set_epi64x(0x08090A0B0C0D0E0F, 0x0001020304050607, 0x08090A0B0C0D0E0F, 0x0001020304050607);
    const __m256i words = _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(first))),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(second)), 1);
    return _mm256_shuffle_epi8(words, swapWords);
}

AVX2_INLINE void StoreWithConstants(std::uint64_t* wk, __m256i words, int pair)
{
    const __m256i k = _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(K + 2 * pair)));
    _mm256_store_si256(reinterpret_cast<__m256i*>(wk + 4 * pair), _mm256_add_epi64(words, k));
}

// The byte shuffle that rotates each 64-bit word right by 8 bits.
constexpr std::uint8_t RotateByte[32] = {1, 2, 3, 4, 5, 6, 7, 0, 9, 10, 11, 12, 13, 14, 15, 8,
                                         1, 2, 3, 4, 5, 6, 7, 0, 9, 10, 11, 12, 13, 14, 15, 8};

// The sixteen words before the next pair t and t + 1, two to a register:
// x[(S + j) % 8] holds W[t-16+2j] and W[t-15+2j] for step S of a run of
// eight (the steps name the registers round the ring instead of moving
// their contents on).
struct Schedule {
    __m256i x[8];

    // Step S of a run: W[t] = sigma1(W[t-2]) + W[t-7] + sigma0(W[t-15]) +
    // W[t-16] (FIPS 180-4 section 6.4.2), for both words of the pair and
    // both blocks at once; W[t+1] needs sigma1(W[t-1]), the newer word of the
    // same register. AVX2 has no 64-bit rotation, so a rotation is two
    // shifts, but sigma0's by a whole byte is one byte shuffle. The words go
    // to the run's wk[4 * S], with their constants from k[2 * S]. Written out
    // as instructions: from intrinsics, GCC moved the steps into each other
    // across the rounds and, short of vector registers then, kept part of the
    // schedule on the stack.
    template <int S>
    AVX2_INLINE void Step(std::uint64_t* wk, const std::uint64_t* k)
    {
        __m256i from15, from7, t;
        asm("vpalignr $8, %[x0], %[x1], %[from15]\n\t"
            "vpalignr $8, %[x4], %[x5], %[from7]\n\t"
            "vpaddq %[from7], %[x0], %[x0]\n\t"
            // sigma0 of W[t-15] and W[t-14]
            "vpsrlq $1, %[from15], %[from7]\n\t"
            "vpsllq $63, %[from15], %[t]\n\t"
            "vpxor %[t], %[from7], %[from7]\n\t"
            "vpsrlq $7, %[from15], %[t]\n\t"
            "vpxor %[t], %[from7], %[from7]\n\t"
            "vpshufb %[rotateByte], %[from15], %[from15]\n\t"
            "vpxor %[from15], %[from7], %[from7]\n\t"
            "vpaddq %[from7], %[x0], %[x0]\n\t"
            // sigma1 of W[t-2] and W[t-1]
            "vpsrlq $19, %[x7], %[from15]\n\t"
            "vpsllq $45, %[x7], %[t]\n\t"
            "vpxor %[t], %[from15], %[from15]\n\t"
            "vpsrlq $61, %[x7], %[t]\n\t"
            "vpxor %[t], %[from15], %[from15]\n\t"
            "vpsllq $3, %[x7], %[t]\n\t"
            "vpxor %[t], %[from15], %[from15]\n\t"
            "vpsrlq $6, %[x7], %[t]\n\t"
            "vpxor %[t], %[from15], %[from15]\n\t"
            "vpaddq %[from15], %[x0], %[x0]\n\t"
            "vbroadcasti128 %[k], %[t]\n\t"
            "vpaddq %[x0], %[t], %[t]\n\t"
            "vmovdqu %[t], %[wk]"
            : [x0] "+x"(x[S % 8]), [from15] "=&x"(from15), [from7] "=&x"(from7), [t] "=&x"(t),
              [wk] "=m"(*reinterpret_cast<__m256i*>(wk + 4 * S))
            : [x1] "x"(x[(S + 1) % 8]), [x4] "x"(x[(S + 4) % 8]), [x5] "x"(x[(S + 5) % 8]),
              [x7] "x"(x[(S + 7) % 8]), [rotateByte] "m"(*reinterpret_cast<const __m256i*>(RotateByte)),
              [k] "m"(*reinterpret_cast<const __m128i*>(k + 2 * S)));
    }

    // The pair's first sixteen words, stored at wk.
    AVX2_INLINE void Start(const std::uint8_t* first, const std::uint8_t* second, std::uint64_t* wk)
    {
        for (int j = 0; j < 8; ++j) {
            x[j] = LoadWords(first + 16 * j, second + 16 * j);
            StoreWithConstants(wk, x[j], j);
        }
    }

    // Eight steps, after which each register is back in its place.
    AVX2_INLINE void EightSteps(std::uint64_t* wk, const std::uint64_t* k)
    {
        Step<0>(wk, k);
        Step<1>(wk, k);
        Step<2>(wk, k);
        Step<3>(wk, k);
        Step<4>(wk, k);
        Step<5>(wk, k);
        Step<6>(wk, k);
        Step<7>(wk, k);
    }
};

// ---------------------------------------------------------------------------
// The rounds. With the schedule off their units, they are bound by how many
// instructions they issue rather than by their chains, so this form takes the
// fewest: W + K is read as one word, the new e is d plus the first temporary
// sum, and the majority is ((a ^ b) & (b ^ c)) ^ b, where b ^ c is the
// a ^ b of the round before (the portable function's form instead keeps its
// chains short). The round's instructions are written out in an order of
// their own (sha2rorxround.h).
// One round (sha2rorxround.h) with SHA-512's turns, FIPS 180-4 section
// 4.1.3; w is the W + K word's operand text.
#define SHA512_ROUND(a, b, d, e, f, g, h, bc, ab, w) \
    SHA2_RORX_ROUND(a, b, d, e, f, g, h, bc, ab, w, "$14", "$18", "$41", "$28", "$34", "$39")

using Variables = SHA2Variables<std::uint64_t>;

// Rounds t to t + 3 of one block, their words w[0], w[1], w[4] and w[5]
// (PairWk): the first four of a pass (Half 0), with each variable in its
// own role on entry, or the second four (Half 1), after which each is back
// in its role. Four rounds bring b ^ c back to `bc`.
template <int Half>
AVX2_INLINE void FourRounds(Variables& v, const std::uint64_t* w)
{
    std::uint64_t ab, t0, t1;
#define SHA512_OPERANDS                                                                                        \
    : [a] "+r"(v.a), [b] "+r"(v.b), [c] "+r"(v.c), [d] "+r"(v.d), [e] "+r"(v.e), [f] "+r"(v.f), [g] "+r"(v.g), \
      [h] "+r"(v.h), [x] "+r"(v.bc), [y] "=&r"(ab), [t0] "=&r"(t0), [t1] "=&r"(t1)                            \
    : [w01] "m"(*reinterpret_cast<const __m128i*>(w)), [w45] "m"(*reinterpret_cast<const __m128i*>(w + 4))       \
    : "cc"
    if constexpr (Half == 0) {
        asm(SHA512_ROUND("a", "b", "d", "e", "f", "g", "h", "x", "y", "%[w01]")
            SHA512_ROUND("h", "a", "c", "d", "e", "f", "g", "y", "x", "%H[w01]")
            SHA512_ROUND("g", "h", "b", "c", "d", "e", "f", "x", "y", "%[w45]")
            SHA512_ROUND("f", "g", "a", "b", "c", "d", "e", "y", "x", "%H[w45]") SHA512_OPERANDS);
    } else {
        asm(SHA512_ROUND("e", "f", "h", "a", "b", "c", "d", "x", "y", "%[w01]")
            SHA512_ROUND("d", "e", "g", "h", "a", "b", "c", "y", "x", "%H[w01]")
            SHA512_ROUND("c", "d", "f", "g", "h", "a", "b", "x", "y", "%[w45]")
            SHA512_ROUND("b", "c", "e", "f", "g", "h", "a", "y", "x", "%H[w45]") SHA512_OPERANDS);
    }
#undef SHA512_OPERANDS
}

// A pair's rounds from its words at wk, with the 32 steps of the next pair's
// schedule beside them, its words stored at nextWk: eight steps beside each
// 40 rounds, one after each four but the first and last four, so that the
// steps spread over both blocks (the rounds then meet half the vector work
// that the schedule of one block at a time put beside them). A run of eight
// steps brings the schedule's registers back to their places, which makes
// 40 rounds the loop's body, four times over a pair and twice for a last
// block on its own. The body stays a loop: unrolled, the rounds and the
// schedule would come to more code than the processor's cache of decoded
// instructions holds, and the rounds would then wait on decoding. (GCC
// writes out loops of two turns whole whatever the pragma says, so the loop
// runs over the pair's halves of blocks rather than within each block.)
AVX2_INLINE void PairRounds(std::uint64_t* state, const std::uint64_t* wk, Schedule& ring, std::uint64_t* nextWk,
                            int blocks)
{
    // The ring in a copy of its own: on the caller's, GCC kept every
    // register's words in memory as well and stored each step's twice
    // (measured 8 % slower).
    Schedule schedule = ring;
    Variables v = SHA2LoadVariables(state);
    const std::uint64_t* w = wk;
    // The steps' words from pair 8 on, and their constants.
    std::uint64_t* into = nextWk + 32;
    const std::uint64_t* k = K + 16;
    const std::uint64_t* const end = K + 16 + 16 * 2 * blocks;
#pragma GCC unroll 1
    for (int half = 0; k != end; ++half, w += 80, into += 32, k += 16) {
        FourRounds<0>(v, w);
        FourRounds<1>(v, w + 8);
        schedule.Step<0>(into, k);
        FourRounds<0>(v, w + 16);
        schedule.Step<1>(into, k);
        FourRounds<1>(v, w + 24);
        schedule.Step<2>(into, k);
        FourRounds<0>(v, w + 32);
        schedule.Step<3>(into, k);
        FourRounds<1>(v, w + 40);
        schedule.Step<4>(into, k);
        FourRounds<0>(v, w + 48);
        schedule.Step<5>(into, k);
        FourRounds<1>(v, w + 56);
        schedule.Step<6>(into, k);
        FourRounds<0>(v, w + 64);
        schedule.Step<7>(into, k);
        FourRounds<1>(v, w + 72);
        if (half % 2 == 1) {
            SHA2AddVariables(state, v);
            v = SHA2LoadVariables(state);
            // On to the second block's words, two on from the first's.
            w = wk + 2 - 80;
        }
    }
    ring = schedule;
}

} // namespace

AVX2 void SHA512BlocksAvx2(DigestContext& context, const std::uint8_t* blocks, std::size_t count)
{
    LeaveLastBlockPending<128>(context, blocks, count);
    // Chaining value k is the little-endian 64-bit word at State + 2k.
    std::uint64_t state[8];
    std::memcpy(state, context.State, sizeof state);

    alignas(32) PairWk wk[2];
    Schedule schedule;
    schedule.Start(blocks, count > 1 ? blocks + 128 : blocks, wk[0]);
#pragma GCC unroll 1
    for (int q = 0; q < 4; ++q)
        schedule.EightSteps(wk[0] + 32 + 32 * q, K + 16 + 16 * q);

    for (std::size_t i = 0, pair = 0; i < count; i += 2, ++pair, blocks += 256) {
        // After the last pair the schedule runs on once more, unused, rather
        // than branch around it beside the rounds.
        const std::uint8_t* next = i + 2 < count ? blocks + 256 : blocks;
        const std::uint8_t* nextSecond = i + 3 < count ? blocks + 384 : next;
        std::uint64_t* nextWk = wk[(pair + 1) % 2];
        schedule.Start(next, nextSecond, nextWk);
        PairRounds(state, wk[pair % 2], schedule, nextWk, i + 1 < count ? 2 : 1);
    }

    std::memcpy(context.State, state, sizeof state);
}

#endif
