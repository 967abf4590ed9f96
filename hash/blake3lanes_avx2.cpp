// BLAKE3 on AVX2: eight inputs in the lanes of 256-bit registers. The
// rotations by 16 and 8 are byte shuffles, by 12 and 7 two shifts and an
// or, written out with the registers chosen by hand (Rounds), four G at a
// time; each block's words are loaded input by input and transposed.
#include "x86blocks.h"

#if X86_AVX2_BLOCK_FUNCTION

#include <immintrin.h>

#define VECTOR_TARGET __attribute__((target("avx2")))
#include "blake3lanekernel.h"

// The steps of G on state words in the registers of their numbers, the
// message words as memory operands. Fifteen words stay in their registers;
// word 12 waits in its place in memory, and ymm12 is the temporary of the
// rotations by 12 and 7. Word 12 comes back as the memory operand of the
// xor that updates it and goes again once it has been added; one
// temporary serves every rotation, as the processor renames it for each.
#define B3_ADD_WORD(a, x) "vpaddd " #x "*32(%[m]), %%ymm" #a ", %%ymm" #a "\n\t"
#define B3_ADD(a, b) "vpaddd %%ymm" #b ", %%ymm" #a ", %%ymm" #a "\n\t"
#define B3_XOR(a, b) "vpxor %%ymm" #b ", %%ymm" #a ", %%ymm" #a "\n\t"
#define B3_XOR_HELD(a) "vpxor 12*32(%[v]), %%ymm" #a ", %%ymm12\n\t"
#define B3_HOLD "vmovdqu %%ymm12, 12*32(%[v])\n\t"
#define B3_SHUFFLE(d, mask) "vpshufb %[" #mask "], %%ymm" #d ", %%ymm" #d "\n\t"
#define B3_ROTATE(b, n, rest)                                                                                           \
    "vpsrld $" #n ", %%ymm" #b ", %%ymm12\n\t"                                                                        \
    "vpslld $" #rest ", %%ymm" #b ", %%ymm" #b "\n\t"                                                                 \
    "vpor %%ymm12, %%ymm" #b ", %%ymm" #b "\n\t"

// Four G side by side, step after step: the four columns, or the four
// diagonals, the first G the one whose d is word 12. Four independent steps
// in a row keep the four vector pipes fed from a short window of
// instructions, where two G side by side left them waiting (2 % of a
// block's time).
#define B3_G4(a0, b0, c0, a1, b1, c1, d1, a2, b2, c2, d2, a3, b3, c3, d3, x0, y0, x1, y1, x2, y2, x3, y3)              \
    B3_ADD_WORD(a0, x0) B3_ADD_WORD(a1, x1) B3_ADD_WORD(a2, x2) B3_ADD_WORD(a3, x3)                                     \
    B3_ADD(a0, b0) B3_ADD(a1, b1) B3_ADD(a2, b2) B3_ADD(a3, b3)                                                         \
    B3_XOR_HELD(a0) B3_XOR(d1, a1) B3_XOR(d2, a2) B3_XOR(d3, a3)                                                        \
    B3_SHUFFLE(12, ror16) B3_SHUFFLE(d1, ror16) B3_SHUFFLE(d2, ror16) B3_SHUFFLE(d3, ror16)                             \
    B3_ADD(c0, 12) B3_ADD(c1, d1) B3_ADD(c2, d2) B3_ADD(c3, d3) B3_HOLD                                                 \
    B3_XOR(b0, c0) B3_XOR(b1, c1) B3_XOR(b2, c2) B3_XOR(b3, c3)                                                         \
    B3_ROTATE(b0, 12, 20) B3_ROTATE(b1, 12, 20) B3_ROTATE(b2, 12, 20) B3_ROTATE(b3, 12, 20)                             \
    B3_ADD_WORD(a0, y0) B3_ADD_WORD(a1, y1) B3_ADD_WORD(a2, y2) B3_ADD_WORD(a3, y3)                                     \
    B3_ADD(a0, b0) B3_ADD(a1, b1) B3_ADD(a2, b2) B3_ADD(a3, b3)                                                         \
    B3_XOR_HELD(a0) B3_XOR(d1, a1) B3_XOR(d2, a2) B3_XOR(d3, a3)                                                        \
    B3_SHUFFLE(12, ror8) B3_SHUFFLE(d1, ror8) B3_SHUFFLE(d2, ror8) B3_SHUFFLE(d3, ror8)                                 \
    B3_ADD(c0, 12) B3_ADD(c1, d1) B3_ADD(c2, d2) B3_ADD(c3, d3) B3_HOLD                                                 \
    B3_XOR(b0, c0) B3_XOR(b1, c1) B3_XOR(b2, c2) B3_XOR(b3, c3)                                                         \
    B3_ROTATE(b0, 7, 25) B3_ROTATE(b1, 7, 25) B3_ROTATE(b2, 7, 25) B3_ROTATE(b3, 7, 25)

// One round with the message words in the order s0 to s15: the columns,
// then the diagonals led by the one whose d is word 12.
#define B3_ROUND(s0, s1, s2, s3, s4, s5, s6, s7, s8, s9, s10, s11, s12, s13, s14, s15)                                 \
    B3_G4(0, 4, 8, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, s0, s1, s2, s3, s4, s5, s6, s7)                             \
    B3_G4(1, 6, 11, 2, 7, 8, 13, 3, 4, 9, 14, 0, 5, 10, 15, s10, s11, s12, s13, s14, s15, s8, s9)

namespace {

// The byte orders of the rotations by 16 and 8, for vpshufb.
alignas(32) constexpr std::uint8_t Ror16Mask[32] = {2, 3, 0, 1, 6, 7, 4, 5, 10, 11, 8, 9, 14, 15, 12, 13, 2, 3, 0, 1,
    6, 7, 4, 5, 10, 11, 8, 9, 14, 15, 12, 13};
alignas(32) constexpr std::uint8_t Ror8Mask[32] = {1, 2, 3, 0, 5, 6, 7, 4, 9, 10, 11, 8, 13, 14, 15, 12, 1, 2, 3, 0, 5,
    6, 7, 4, 9, 10, 11, 8, 13, 14, 15, 12};

struct Avx2Lanes {
    using V = __m256i;
    static constexpr std::size_t Width = 8;
    VECTOR_TARGET static V Xor(V a, V b) { return _mm256_xor_si256(a, b); }
    VECTOR_TARGET static V Set1(std::uint32_t w) { return _mm256_set1_epi32(static_cast<int>(w)); }
    VECTOR_TARGET static V Load(const std::uint32_t* p) { return _mm256_loadu_si256(reinterpret_cast<const V*>(p)); }
    VECTOR_TARGET static void Store(std::uint32_t* p, V x) { _mm256_storeu_si256(reinterpret_cast<V*>(p), x); }
    // The seven rounds with fifteen of the sixteen state words in
    // registers and word 12 in memory between its steps (B3_G4): the
    // compiler, left to itself, spills words it needs at once and then
    // waits for them. The message order of each round is BLAKE3Schedule's.
    VECTOR_TARGET static void Rounds(V* v, const V* m)
    {
        __asm__(
            "vmovdqu 0*32(%[v]), %%ymm0\n\t"
            "vmovdqu 1*32(%[v]), %%ymm1\n\t"
            "vmovdqu 2*32(%[v]), %%ymm2\n\t"
            "vmovdqu 3*32(%[v]), %%ymm3\n\t"
            "vmovdqu 4*32(%[v]), %%ymm4\n\t"
            "vmovdqu 5*32(%[v]), %%ymm5\n\t"
            "vmovdqu 6*32(%[v]), %%ymm6\n\t"
            "vmovdqu 7*32(%[v]), %%ymm7\n\t"
            "vmovdqu 8*32(%[v]), %%ymm8\n\t"
            "vmovdqu 9*32(%[v]), %%ymm9\n\t"
            "vmovdqu 10*32(%[v]), %%ymm10\n\t"
            "vmovdqu 11*32(%[v]), %%ymm11\n\t"
            "vmovdqu 13*32(%[v]), %%ymm13\n\t"
            "vmovdqu 14*32(%[v]), %%ymm14\n\t"
            "vmovdqu 15*32(%[v]), %%ymm15\n\t"
            B3_ROUND(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15)
            B3_ROUND(2, 6, 3, 10, 7, 0, 4, 13, 1, 11, 12, 5, 9, 14, 15, 8)
            B3_ROUND(3, 4, 10, 12, 13, 2, 7, 14, 6, 5, 9, 0, 11, 15, 8, 1)
            B3_ROUND(10, 7, 12, 9, 14, 3, 13, 15, 4, 0, 11, 2, 5, 8, 1, 6)
            B3_ROUND(12, 13, 9, 11, 15, 10, 14, 8, 7, 2, 5, 3, 0, 1, 6, 4)
            B3_ROUND(9, 14, 11, 5, 8, 12, 15, 1, 13, 3, 0, 10, 2, 6, 4, 7)
            B3_ROUND(11, 15, 5, 0, 1, 9, 8, 6, 14, 10, 2, 12, 3, 4, 7, 13)
            "vmovdqu %%ymm0, 0*32(%[v])\n\t"
            "vmovdqu %%ymm1, 1*32(%[v])\n\t"
            "vmovdqu %%ymm2, 2*32(%[v])\n\t"
            "vmovdqu %%ymm3, 3*32(%[v])\n\t"
            "vmovdqu %%ymm4, 4*32(%[v])\n\t"
            "vmovdqu %%ymm5, 5*32(%[v])\n\t"
            "vmovdqu %%ymm6, 6*32(%[v])\n\t"
            "vmovdqu %%ymm7, 7*32(%[v])\n\t"
            "vmovdqu %%ymm8, 8*32(%[v])\n\t"
            "vmovdqu %%ymm9, 9*32(%[v])\n\t"
            "vmovdqu %%ymm10, 10*32(%[v])\n\t"
            "vmovdqu %%ymm11, 11*32(%[v])\n\t"
            "vmovdqu %%ymm13, 13*32(%[v])\n\t"
            "vmovdqu %%ymm14, 14*32(%[v])\n\t"
            "vmovdqu %%ymm15, 15*32(%[v])\n\t"
            : "+m"(*reinterpret_cast<V(*)[16]>(v))
            : [v] "r"(v), [m] "r"(m), "m"(*reinterpret_cast<const V(*)[16]>(m)), [ror16] "m"(Ror16Mask),
              [ror8] "m"(Ror8Mask)
            : "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7", "xmm8", "xmm9", "xmm10", "xmm11",
              "xmm12", "xmm13", "xmm14", "xmm15");
    }
    // Each quarter of the block, words 4q to 4q + 3, of inputs i and i + 4
    // loaded into the two halves of one register, then a 4 x 4 transpose
    // in both halves at once: pairs of words, then pairs of doublewords.
    // The loads into the upper halves take no shuffle unit, which the
    // rotations keep busy, and the 32 shuffles cost far less than sixteen
    // gathers, which the processor splits into a load per lane.
    VECTOR_TARGET static void LoadMessage(const std::uint8_t* block, std::size_t stride, V m[16])
    {
        // Eight inputs 1 KiB apart are more streams than the processor's
        // prefetcher follows, and it stops at each page: the same block of
        // the next eight inputs, which come next in a batch or in the
        // file, is fetched now, a whole run of the lanes ahead. A prefetch
        // past the end never faults.
        for (int i = 0; i < 8; ++i)
            _mm_prefetch(reinterpret_cast<const char*>(block + (8 + i) * stride), _MM_HINT_T0);
        for (int q = 0; q < 4; ++q) {
            V r[4];
            for (int i = 0; i < 4; ++i) {
                const auto* low = reinterpret_cast<const __m128i*>(block + i * stride + 16 * q);
                const auto* high = reinterpret_cast<const __m128i*>(block + (4 + i) * stride + 16 * q);
                r[i] = _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(low)), _mm_loadu_si128(high), 1);
            }
            const V t0 = _mm256_unpacklo_epi32(r[0], r[1]);
            const V t1 = _mm256_unpackhi_epi32(r[0], r[1]);
            const V t2 = _mm256_unpacklo_epi32(r[2], r[3]);
            const V t3 = _mm256_unpackhi_epi32(r[2], r[3]);
            m[4 * q] = _mm256_unpacklo_epi64(t0, t2);
            m[4 * q + 1] = _mm256_unpackhi_epi64(t0, t2);
            m[4 * q + 2] = _mm256_unpacklo_epi64(t1, t3);
            m[4 * q + 3] = _mm256_unpackhi_epi64(t1, t3);
        }
    }
};

VECTOR_TARGET void RunAvx2(const BLAKE3Inputs& inputs, std::uint32_t* cvs)
{
    HashLanes<Avx2Lanes>(inputs, cvs);
}

} // namespace

#undef B3_ROUND
#undef B3_G4
#undef B3_HOLD
#undef B3_XOR_HELD
#undef B3_ROTATE
#undef B3_SHUFFLE
#undef B3_XOR
#undef B3_ADD
#undef B3_ADD_WORD

const BLAKE3LaneFunction BLAKE3LanesAvx2{8, RunAvx2, "AVX2"};

#endif
