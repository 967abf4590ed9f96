// BLAKE3 on AVX2: eight inputs in the lanes of 256-bit registers. The
// rotations by 16 and 8 are byte shuffles, by 12 and 7 two shifts and an
// or, written out with the registers chosen by hand (Rounds); each block's
// words are loaded input by input and transposed.
#include "x86blocks.h"

#if X86_AVX2_BLOCK_FUNCTION

#include <immintrin.h>

#define VECTOR_TARGET __attribute__((target("avx2")))
#include "blake3lanekernel.h"

// The steps of G on the state words in registers ymm a, b, c and d, ymm t
// free for the rotations by 12 and 7. Each message word is added before b,
// which is the operand computed last.
#define B3_ADD_WORD(a, x) "vpaddd " #x "*32(%[m]), %%ymm" #a ", %%ymm" #a "\n\t"
#define B3_ADD(a, b) "vpaddd %%ymm" #b ", %%ymm" #a ", %%ymm" #a "\n\t"
#define B3_XOR(a, b) "vpxor %%ymm" #b ", %%ymm" #a ", %%ymm" #a "\n\t"
#define B3_SHUFFLE(d, mask) "vpshufb %[" #mask "], %%ymm" #d ", %%ymm" #d "\n\t"
#define B3_ROTATE(b, t, n, rest)                                                                                        \
    "vpsrld $" #n ", %%ymm" #b ", %%ymm" #t "\n\t"                                                                    \
    "vpslld $" #rest ", %%ymm" #b ", %%ymm" #b "\n\t"                                                                 \
    "vpor %%ymm" #t ", %%ymm" #b ", %%ymm" #b "\n\t"

// Two G side by side, step after step: the words a to d with message words
// x and y and the words e to h with p and q, temporaries t and u.
#define B3_G2(a, b, c, d, x, y, t, e, f, g, h, p, q, u)                                                                 \
    B3_ADD_WORD(a, x) B3_ADD_WORD(e, p) B3_ADD(a, b) B3_ADD(e, f)                                                        \
    B3_XOR(d, a) B3_XOR(h, e) B3_SHUFFLE(d, ror16) B3_SHUFFLE(h, ror16)                                                  \
    B3_ADD(c, d) B3_ADD(g, h) B3_XOR(b, c) B3_XOR(f, g) B3_ROTATE(b, t, 12, 20) B3_ROTATE(f, u, 12, 20)                  \
    B3_ADD_WORD(a, y) B3_ADD_WORD(e, q) B3_ADD(a, b) B3_ADD(e, f)                                                        \
    B3_XOR(d, a) B3_XOR(h, e) B3_SHUFFLE(d, ror8) B3_SHUFFLE(h, ror8)                                                    \
    B3_ADD(c, d) B3_ADD(g, h) B3_XOR(b, c) B3_XOR(f, g) B3_ROTATE(b, t, 7, 25) B3_ROTATE(f, u, 7, 25)

// Moves word `out` from its register to memory and word `in` back.
#define B3_SWAP(out, in) "vmovdqu %%ymm" #out ", " #out "*32(%[v])\n\t" "vmovdqu " #in "*32(%[v]), %%ymm" #in "\n\t"

// One round with the message words in the order s0 to s15, two G at a time.
// Two words wait in memory while the pair of G without them runs, their
// registers the pair's temporaries: 10 and 15 for the first columns and the
// last diagonals, 4 and 8 for the others. Each is stored long before it is
// loaded again, so no step waits for a value on its way through memory.
#define B3_ROUND(s0, s1, s2, s3, s4, s5, s6, s7, s8, s9, s10, s11, s12, s13, s14, s15)                                 \
    B3_G2(0, 4, 8, 12, s0, s1, 10, 1, 5, 9, 13, s2, s3, 15)                                                             \
    B3_SWAP(4, 10) B3_SWAP(8, 15)                                                                                        \
    B3_G2(2, 6, 10, 14, s4, s5, 4, 3, 7, 11, 15, s6, s7, 8)                                                             \
    B3_G2(0, 5, 10, 15, s8, s9, 4, 1, 6, 11, 12, s10, s11, 8)                                                           \
    B3_SWAP(10, 4) B3_SWAP(15, 8)                                                                                        \
    B3_G2(2, 7, 8, 13, s12, s13, 10, 3, 4, 9, 14, s14, s15, 15)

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
    // The seven rounds with fourteen of the sixteen state words in
    // registers and the two that the G in work leave alone in memory
    // (B3_ROUND): the compiler, left to itself, spills words it needs at
    // once and then waits for them. The message order of each round is
    // BLAKE3Schedule's.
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
            "vmovdqu 11*32(%[v]), %%ymm11\n\t"
            "vmovdqu 12*32(%[v]), %%ymm12\n\t"
            "vmovdqu 13*32(%[v]), %%ymm13\n\t"
            "vmovdqu 14*32(%[v]), %%ymm14\n\t"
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
            "vmovdqu %%ymm11, 11*32(%[v])\n\t"
            "vmovdqu %%ymm12, 12*32(%[v])\n\t"
            "vmovdqu %%ymm13, 13*32(%[v])\n\t"
            "vmovdqu %%ymm14, 14*32(%[v])\n\t"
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
#undef B3_SWAP
#undef B3_G2
#undef B3_ROTATE
#undef B3_SHUFFLE
#undef B3_XOR
#undef B3_ADD
#undef B3_ADD_WORD

const BLAKE3LaneFunction BLAKE3LanesAvx2{8, RunAvx2, "AVX2"};

#endif
