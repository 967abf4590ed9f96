// Keccak-f[1600] with the 25 lanes in five AVX-512 registers, five of each
// register's eight 64-bit slots in use. theta wants the state by rows, each
// register one row y with lane x in slot x: the column parities are then the
// XOR of the five registers. chi wants it by columns, each register one
// column x with lane y in slot y: a ^ (~b & c) is then one vpternlogq on
// three whole registers. pi turns the one into the other almost for free, as
// it sends row y to column y: one permutation within each register. What is
// left is to turn the columns back into rows before the next round, a
// transposition of eleven permutations and one blend. All else
// is one instruction per register: the rotations of rho each by its lane's
// own count (vprolvq), the XORs of theta three at a time (vpternlogq).
#include "x86blocks.h"

#if X86_AVX512_LANE_FUNCTION

#include "keccakpermutation.h"

#include "avx512intrinsics.h"

#define VECTOR_TARGET __attribute__((target("avx512f")))

namespace {

constexpr __mmask8 FiveSlots = 0x1F;
constexpr int Xor3 = 0x96;      // a ^ b ^ c
constexpr int AndNotXor = 0xD2; // a ^ (~b & c)

// A register's slots 0 to 7 in the order they are named.
VECTOR_TARGET inline __m512i Slots(long long s0, long long s1, long long s2, long long s3, long long s4,
                                   long long s5 = 0, long long s6 = 0, long long s7 = 0)
{
    return _mm512_set_epi64(s7, s6, s5, s4, s3, s2, s1, s0);
}

// The constant registers of a round. The slots 5 to 7 of the state carry
// whatever the permutations leave there; no step moves them into slots 0 to
// 4, and the stores leave them out.
struct RoundTables {
    __m512i previousColumn, nextColumn; // slot x takes x - 1, x + 1 (mod 5)
    __m512i rho[5];                     // row y: slot x the rotation of lane (x, y)
    __m512i pi[5];                      // row y to column y: slot y' takes x = (3y' + y) mod 5
    // The transposition from columns back to rows, as in Transpose.
    __m512i pairs, column23Low, column23High, column4Low, column4High, fourth;
    __m512i row[5];
};

VECTOR_TARGET inline RoundTables MakeTables()
{
    RoundTables t;
    t.previousColumn = Slots(4, 0, 1, 2, 3);
    t.nextColumn = Slots(1, 2, 3, 4, 0);
    t.rho[0] = Slots(0, 1, 62, 28, 27);
    t.rho[1] = Slots(36, 44, 6, 55, 20);
    t.rho[2] = Slots(3, 10, 43, 25, 39);
    t.rho[3] = Slots(41, 45, 15, 21, 8);
    t.rho[4] = Slots(18, 2, 61, 56, 14);
    for (int y = 0; y < 5; ++y)
        t.pi[y] = Slots(y % 5, (3 + y) % 5, (6 + y) % 5, (9 + y) % 5, (12 + y) % 5);
    // Two-register permutations number the second register's slots 8 to 15.
    t.pairs = Slots(0, 8, 1, 9, 2, 10, 3, 11);
    t.column23Low = Slots(0, 8, 0, 1, 9, 0, 4, 12);
    t.column4Low = Slots(0, 0, 0, 0, 0, 1);
    t.column23High = Slots(2, 10, 0, 3, 11);
    t.column4High = Slots(0, 0, 2, 0, 0, 3);
    t.fourth = Slots(4, 12, 0, 0, 0);
    t.row[0] = Slots(0, 1, 8, 9, 10);
    t.row[1] = Slots(2, 3, 11, 12, 13);
    t.row[2] = Slots(4, 5, 8, 9, 10);
    t.row[3] = Slots(6, 7, 11, 12, 13);
    t.row[4] = Slots(0, 1, 14, 15, 0);
    return t;
}

// Columns e0 to e4 (lane (x, y) in slot y of ex) back into rows r0 to r4
// (lane (x, y) in slot x of ry).
VECTOR_TARGET inline __attribute__((always_inline)) void Transpose(const RoundTables& t, __m512i e0, __m512i e1,
                                                                   __m512i e2, __m512i e3, __m512i e4, __m512i& r0,
                                                                   __m512i& r1, __m512i& r2, __m512i& r3,
                                                                   __m512i& r4)
{
    // Lanes x = 0 and 1 of rows 0 to 3, pairwise.
    const __m512i pairs = _mm512_permutex2var_epi64(e0, t.pairs, e1);
    // Lanes x = 2, 3 and 4 of rows 0 and 1 in slots 0-2 and 3-5, with
    // lanes 2 and 3 of row 4 in slots 6 and 7; of rows 2 and 3 likewise.
    __m512i low = _mm512_permutex2var_epi64(e2, t.column23Low, e3);
    low = _mm512_mask_permutexvar_epi64(low, 0x24, t.column4Low, e4);
    __m512i high = _mm512_permutex2var_epi64(e2, t.column23High, e3);
    high = _mm512_mask_permutexvar_epi64(high, 0x24, t.column4High, e4);
    // Lanes x = 0 and 1 of row 4.
    const __m512i fourth = _mm512_permutex2var_epi64(e0, t.fourth, e1);
    r0 = _mm512_permutex2var_epi64(pairs, t.row[0], low);
    r1 = _mm512_permutex2var_epi64(pairs, t.row[1], low);
    r2 = _mm512_permutex2var_epi64(pairs, t.row[2], high);
    r3 = _mm512_permutex2var_epi64(pairs, t.row[3], high);
    r4 = _mm512_mask_blend_epi64(0x10, _mm512_permutex2var_epi64(fourth, t.row[4], low), e4);
}

// The 24 rounds on the rows r0 to r4.
VECTOR_TARGET inline __attribute__((always_inline)) void Rounds(const RoundTables& t, __m512i& r0, __m512i& r1,
                                                                __m512i& r2, __m512i& r3, __m512i& r4)
{
    const auto& rc = KeccakRoundConstants();
    for (int round = 0; round < 24; ++round) {
        // theta: d[x] = c[x - 1] ^ rotl(c[x + 1], 1), added to every row
        // in the same XOR of three.
        const __m512i c = _mm512_ternarylogic_epi64(_mm512_ternarylogic_epi64(r0, r1, r2, Xor3), r3, r4, Xor3);
        const __m512i before = _mm512_permutexvar_epi64(t.previousColumn, c);
        const __m512i after = _mm512_rol_epi64(_mm512_permutexvar_epi64(t.nextColumn, c), 1);
        r0 = _mm512_ternarylogic_epi64(r0, before, after, Xor3);
        r1 = _mm512_ternarylogic_epi64(r1, before, after, Xor3);
        r2 = _mm512_ternarylogic_epi64(r2, before, after, Xor3);
        r3 = _mm512_ternarylogic_epi64(r3, before, after, Xor3);
        r4 = _mm512_ternarylogic_epi64(r4, before, after, Xor3);
        // rho in place, then pi: row y becomes column y.
        const __m512i b0 = _mm512_permutexvar_epi64(t.pi[0], _mm512_rolv_epi64(r0, t.rho[0]));
        const __m512i b1 = _mm512_permutexvar_epi64(t.pi[1], _mm512_rolv_epi64(r1, t.rho[1]));
        const __m512i b2 = _mm512_permutexvar_epi64(t.pi[2], _mm512_rolv_epi64(r2, t.rho[2]));
        const __m512i b3 = _mm512_permutexvar_epi64(t.pi[3], _mm512_rolv_epi64(r3, t.rho[3]));
        const __m512i b4 = _mm512_permutexvar_epi64(t.pi[4], _mm512_rolv_epi64(r4, t.rho[4]));
        // chi along the rows, whole columns at a time; iota on lane (0, 0).
        __m512i e0 = _mm512_ternarylogic_epi64(b0, b1, b2, AndNotXor);
        const __m512i e1 = _mm512_ternarylogic_epi64(b1, b2, b3, AndNotXor);
        const __m512i e2 = _mm512_ternarylogic_epi64(b2, b3, b4, AndNotXor);
        const __m512i e3 = _mm512_ternarylogic_epi64(b3, b4, b0, AndNotXor);
        const __m512i e4 = _mm512_ternarylogic_epi64(b4, b0, b1, AndNotXor);
        e0 = _mm512_mask_xor_epi64(e0, 0x01, e0, _mm512_set1_epi64(static_cast<long long>(rc[round])));
        Transpose(t, e0, e1, e2, e3, e4, r0, r1, r2, r3, r4);
    }
}

// The first lanes of each row that a block of `rateLanes` lanes reaches.
constexpr __mmask8 RateSlots(std::uint32_t rateLanes, std::uint32_t y)
{
    const std::uint32_t start = 5 * y;
    const std::uint32_t count = rateLanes <= start ? 0 : rateLanes - start < 5 ? rateLanes - start : 5;
    return static_cast<__mmask8>((1u << count) - 1);
}

} // namespace

VECTOR_TARGET void KeccakPermuteAvx512(std::uint64_t lanes[25])
{
    const RoundTables t = MakeTables();
    __m512i r0 = _mm512_maskz_loadu_epi64(FiveSlots, lanes);
    __m512i r1 = _mm512_maskz_loadu_epi64(FiveSlots, lanes + 5);
    __m512i r2 = _mm512_maskz_loadu_epi64(FiveSlots, lanes + 10);
    __m512i r3 = _mm512_maskz_loadu_epi64(FiveSlots, lanes + 15);
    __m512i r4 = _mm512_maskz_loadu_epi64(FiveSlots, lanes + 20);
    Rounds(t, r0, r1, r2, r3, r4);
    _mm512_mask_storeu_epi64(lanes, FiveSlots, r0);
    _mm512_mask_storeu_epi64(lanes + 5, FiveSlots, r1);
    _mm512_mask_storeu_epi64(lanes + 10, FiveSlots, r2);
    _mm512_mask_storeu_epi64(lanes + 15, FiveSlots, r3);
    _mm512_mask_storeu_epi64(lanes + 20, FiveSlots, r4);
}

// The state stays in the five registers from the first block to the last;
// each block goes straight from memory into the rows it reaches, the lanes
// past the rate masked off, so no load reads past the block.
VECTOR_TARGET void KeccakAbsorbAvx512(std::uint64_t lanes[25], const std::uint8_t* blocks, std::size_t count,
                                      std::uint32_t rateLanes)
{
    const RoundTables t = MakeTables();
    const __mmask8 m0 = RateSlots(rateLanes, 0), m1 = RateSlots(rateLanes, 1), m2 = RateSlots(rateLanes, 2),
                   m3 = RateSlots(rateLanes, 3), m4 = RateSlots(rateLanes, 4);
    __m512i r0 = _mm512_maskz_loadu_epi64(FiveSlots, lanes);
    __m512i r1 = _mm512_maskz_loadu_epi64(FiveSlots, lanes + 5);
    __m512i r2 = _mm512_maskz_loadu_epi64(FiveSlots, lanes + 10);
    __m512i r3 = _mm512_maskz_loadu_epi64(FiveSlots, lanes + 15);
    __m512i r4 = _mm512_maskz_loadu_epi64(FiveSlots, lanes + 20);
    for (; count > 0; --count, blocks += 8 * rateLanes) {
        r0 = _mm512_xor_epi64(r0, _mm512_maskz_loadu_epi64(m0, blocks));
        r1 = _mm512_xor_epi64(r1, _mm512_maskz_loadu_epi64(m1, blocks + 40));
        r2 = _mm512_xor_epi64(r2, _mm512_maskz_loadu_epi64(m2, blocks + 80));
        r3 = _mm512_xor_epi64(r3, _mm512_maskz_loadu_epi64(m3, blocks + 120));
        r4 = _mm512_xor_epi64(r4, _mm512_maskz_loadu_epi64(m4, blocks + 160));
        Rounds(t, r0, r1, r2, r3, r4);
    }
    _mm512_mask_storeu_epi64(lanes, FiveSlots, r0);
    _mm512_mask_storeu_epi64(lanes + 5, FiveSlots, r1);
    _mm512_mask_storeu_epi64(lanes + 10, FiveSlots, r2);
    _mm512_mask_storeu_epi64(lanes + 15, FiveSlots, r3);
    _mm512_mask_storeu_epi64(lanes + 20, FiveSlots, r4);
}

#endif
