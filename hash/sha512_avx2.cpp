// SHA-512 with the message schedule in AVX2 registers, four 64-bit words at a
// time, worked out while the rounds of the block before run. The rounds stay
// scalar, on the integer units; the schedule runs beside them on the vector
// units, so from the second block of a run on it costs the rounds next to
// nothing. (Built whole before the rounds, the schedule's own chain of
// dependent steps is not hidden and the function is slower than the portable
// one.) BMI2 gives the rotations of the rounds as rorx, which leaves its
// source intact and saves the copies.

#include "sha512_constants.h"
#include "x86blocks.h"

#if X86_AVX2_BLOCK_FUNCTION

#include <immintrin.h>

#include <bit>
#include <cstring>

#define AVX2 __attribute__((target("avx2,bmi2")))
// The helpers are inlined whole into the one function, so that the variables
// and the schedule stay in registers across every round.
#define AVX2_INLINE __attribute__((target("avx2,bmi2"), always_inline)) inline

namespace {

constexpr const auto& K = SHA512RoundConstants;

// ---------------------------------------------------------------------------
// The schedule: four words per register, word t of a group in lane t % 4.
// Each group is stored with its round constants added, as the rounds take it.

// Four big-endian words of the block.
AVX2_INLINE __m256i LoadWords(const std::uint8_t* p)
{
    const __m256i swapWords =
        _mm256_set_epi64x(0x08090A0B0C0D0E0F, 0x0001020304050607, 0x08090A0B0C0D0E0F, 0x0001020304050607);
    return _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)), swapWords);
}

AVX2_INLINE void StoreWithConstants(std::uint64_t* wk, const __m256i words, int group)
{
    const __m256i k = _mm256_load_si256(reinterpret_cast<const __m256i*>(K + 4 * group));
    _mm256_store_si256(reinterpret_cast<__m256i*>(wk + 4 * group), _mm256_add_epi64(words, k));
}

// The small sigmas of FIPS 180-4 section 4.1.3; AVX2 has no 64-bit rotation,
// so each rotation is two shifts. sigma0 runs on four words, sigma1 on two.
AVX2_INLINE __m256i SmallSigma0(__m256i x)
{
    const __m256i rotr1 = _mm256_xor_si256(_mm256_srli_epi64(x, 1), _mm256_slli_epi64(x, 63));
    const __m256i rotr8 = _mm256_xor_si256(_mm256_srli_epi64(x, 8), _mm256_slli_epi64(x, 56));
    return _mm256_xor_si256(_mm256_xor_si256(rotr1, rotr8), _mm256_srli_epi64(x, 7));
}

AVX2_INLINE __m128i SmallSigma1(__m128i x)
{
    const __m128i rotr19 = _mm_xor_si128(_mm_srli_epi64(x, 19), _mm_slli_epi64(x, 45));
    const __m128i rotr61 = _mm_xor_si128(_mm_srli_epi64(x, 61), _mm_slli_epi64(x, 3));
    return _mm_xor_si128(_mm_xor_si128(rotr19, rotr61), _mm_srli_epi64(x, 6));
}

// The four groups of words before the next: x0 holds W[t-16] to W[t-13], x1
// and x2 the two groups after it, and the newest group is kept as two pairs,
// (W[t-4], W[t-3]) and (W[t-2], W[t-1]).
struct Schedule {
    __m256i x0, x1, x2;
    __m128i newestLow, newestHigh;
};

// Words t to t + 3: W[t] = sigma1(W[t-2]) + W[t-7] + sigma0(W[t-15]) +
// W[t-16]. All but the sigma1 terms are summed four at a time. Each pair of
// new words needs sigma1 of the pair before, a chain that runs through the
// whole schedule; it is kept to 128-bit operations on pairs, two sigma1 and
// two additions a group, as anything that moves words across the halves of a
// 256-bit register would lengthen it several times over and hold up the
// rounds it runs beside.
AVX2_INLINE void ScheduleGroup(Schedule& s, std::uint64_t* wk, int group)
{
    // Words t - 15 to t - 12 and t - 7 to t - 4: groups shifted on by one
    // word, across the two 128-bit halves.
    const __m256i from15 = _mm256_alignr_epi8(_mm256_permute2x128_si256(s.x0, s.x1, 0x21), s.x0, 8);
    const __m256i from7 =
        _mm256_alignr_epi8(_mm256_permute2x128_si256(s.x2, _mm256_castsi128_si256(s.newestLow), 0x21), s.x2, 8);
    const __m256i partial = _mm256_add_epi64(_mm256_add_epi64(s.x0, from7), SmallSigma0(from15));
    const __m128i low = _mm_add_epi64(_mm256_castsi256_si128(partial), SmallSigma1(s.newestHigh));
    const __m128i high = _mm_add_epi64(_mm256_extracti128_si256(partial, 1), SmallSigma1(low));

    s.x0 = s.x1;
    s.x1 = s.x2;
    s.x2 = _mm256_inserti128_si256(_mm256_castsi128_si256(s.newestLow), s.newestHigh, 1);
    s.newestLow = low;
    s.newestHigh = high;
    StoreWithConstants(wk, _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1), group);
}

// Starts the schedule of `block`: its sixteen words, groups 0 to 3.
AVX2_INLINE void StartSchedule(const std::uint8_t* block, Schedule& s, std::uint64_t* wk)
{
    s.x0 = LoadWords(block);
    s.x1 = LoadWords(block + 32);
    s.x2 = LoadWords(block + 64);
    const __m256i newest = LoadWords(block + 96);
    s.newestLow = _mm256_castsi256_si128(newest);
    s.newestHigh = _mm256_extracti128_si256(newest, 1);
    StoreWithConstants(wk, s.x0, 0);
    StoreWithConstants(wk, s.x1, 1);
    StoreWithConstants(wk, s.x2, 2);
    StoreWithConstants(wk, newest, 3);
}

// ---------------------------------------------------------------------------
// The rounds. With the schedule off their units, they are bound by how many
// instructions they issue rather than by their chains, so this form takes the
// fewest: W + K is read as one word, the new e is d plus the first temporary
// sum, and the majority is ((a ^ b) & (b ^ c)) ^ b, where b ^ c is the
// a ^ b of the round before (the portable function's form instead keeps its
// chains short).

AVX2_INLINE std::uint64_t BigSigma0(std::uint64_t a) { return std::rotr(a, 28) ^ std::rotr(a, 34) ^ std::rotr(a, 39); }
AVX2_INLINE std::uint64_t BigSigma1(std::uint64_t e) { return std::rotr(e, 14) ^ std::rotr(e, 18) ^ std::rotr(e, 41); }

// `bc` holds b ^ c on entry and a ^ b, the next round's b ^ c, on return.
AVX2_INLINE void Round(std::uint64_t a, std::uint64_t b, std::uint64_t, std::uint64_t& d, std::uint64_t e,
                       std::uint64_t f, std::uint64_t g, std::uint64_t& h, std::uint64_t wk, std::uint64_t& bc)
{
    const std::uint64_t t1 = h + wk + (((f ^ g) & e) ^ g) + BigSigma1(e);
    const std::uint64_t ab = a ^ b;
    d += t1;
    h = t1 + BigSigma0(a) + ((ab & bc) ^ b);
    bc = ab;
}

struct Variables {
    std::uint64_t a, b, c, d, e, f, g, h;
    std::uint64_t bc; // b ^ c of the coming round
};

// Four rounds from the W + K words at w: the first four of a pass (Half 0),
// with each variable in its own role on entry, or the second four (Half 1),
// after which each is back in its role.
template <int Half>
AVX2_INLINE void FourRounds(Variables& v, const std::uint64_t* w)
{
    if constexpr (Half == 0) {
        Round(v.a, v.b, v.c, v.d, v.e, v.f, v.g, v.h, w[0], v.bc);
        Round(v.h, v.a, v.b, v.c, v.d, v.e, v.f, v.g, w[1], v.bc);
        Round(v.g, v.h, v.a, v.b, v.c, v.d, v.e, v.f, w[2], v.bc);
        Round(v.f, v.g, v.h, v.a, v.b, v.c, v.d, v.e, w[3], v.bc);
    } else {
        Round(v.e, v.f, v.g, v.h, v.a, v.b, v.c, v.d, w[0], v.bc);
        Round(v.d, v.e, v.f, v.g, v.h, v.a, v.b, v.c, w[1], v.bc);
        Round(v.c, v.d, v.e, v.f, v.g, v.h, v.a, v.b, w[2], v.bc);
        Round(v.b, v.c, v.d, v.e, v.f, v.g, v.h, v.a, w[3], v.bc);
    }
}

// The 80 rounds in passes of eight, with groups 4 to 19 of the next block's
// schedule beside them: in each half of the block two groups beside each of
// the first four passes and none beside the fifth, which spreads the vector
// work over the block (measured about 0.6 % faster than two groups beside
// each of the first eight passes). The passes stay a loop: unrolled, the
// rounds and the schedule come to some 12 KB of code, more than the
// processor's cache of decoded instructions holds, and the rounds then wait
// on decoding.
AVX2_INLINE void Rounds(Variables& v, const std::uint64_t* wk, Schedule& schedule, std::uint64_t* nextWk)
{
#pragma GCC unroll 1
    for (int half = 0; half < 2; ++half) {
        const std::uint64_t* base = wk + 40 * half;
#pragma GCC unroll 1
        for (int pass = 0; pass < 4; ++pass) {
            const std::uint64_t* w = base + 8 * pass;
            const int group = 4 + 8 * half + 2 * pass;
            FourRounds<0>(v, w);
            ScheduleGroup(schedule, nextWk, group);
            FourRounds<1>(v, w + 4);
            ScheduleGroup(schedule, nextWk, group + 1);
        }
        FourRounds<0>(v, base + 32);
        FourRounds<1>(v, base + 36);
    }
}

} // namespace

AVX2 void SHA512BlocksAvx2(DigestContext& context, const std::uint8_t* blocks, std::size_t count)
{
    LeaveLastBlockPending<128>(context, blocks, count);
    // Chaining value k is the little-endian 64-bit word at State + 2k.
    std::uint64_t state[8];
    std::memcpy(state, context.State, sizeof state);

    // W + K of the block whose rounds run, and of the next one.
    alignas(32) std::uint64_t wk[2][80];
    Schedule schedule;
    StartSchedule(blocks, schedule, wk[0]);
    for (int group = 4; group < 20; ++group)
        ScheduleGroup(schedule, wk[0], group);

    for (std::size_t i = 0; i < count; ++i, blocks += 128) {
        // The last block schedules itself once more, unused, rather than
        // branch around the schedule in every pass.
        const std::uint8_t* next = i + 1 < count ? blocks + 128 : blocks;
        std::uint64_t* nextWk = wk[(i + 1) % 2];
        StartSchedule(next, schedule, nextWk);

        Variables v{state[0], state[1], state[2], state[3], state[4], state[5], state[6], state[7], state[1] ^ state[2]};
        Rounds(v, wk[i % 2], schedule, nextWk);
        state[0] += v.a;
        state[1] += v.b;
        state[2] += v.c;
        state[3] += v.d;
        state[4] += v.e;
        state[5] += v.f;
        state[6] += v.g;
        state[7] += v.h;
    }

    std::memcpy(context.State, state, sizeof state);
}

#endif
