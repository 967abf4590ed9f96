#include "keccakpermutation.h"

#include "byteorder.h"
#include "x86blocks.h"

#include <bit>

namespace {

// Where a row of results has been stored: the compiler must not keep lanes
// in registers past it. Left to itself it holds some of the fifty lanes in
// registers from round to round and moves the others in and out of its own
// spill slots, several moves per lane; stored here and loaded where they are
// needed, each lane costs one store, and its loads fold into the XORs that
// use it.
#define KECCAK_LANES_STORED() __asm__ volatile("" ::: "memory")

// One round from the lanes `a` into the lanes `e`, with theta, rho and pi
// folded into the loads of chi's inputs. The rotation counts and the
// positions are constants: unrolled, every array index is fixed. theta's
// column parities c0 to c4 come in from the round before, which sums them
// as soon as its last row is done, its last two rows straight from
// registers: every row of a round waits for all five parities, so the time
// from the last rows to them is the time the whole round waits, and a parity
// loaded back from lanes just stored waits for the stores as well. (Three
// rows in registers are more than the sixteen registers hold.)
#define KECCAK_ROUND(a, e, rc)                                                                                       \
    do {                                                                                                             \
        const std::uint64_t d0 = c4 ^ std::rotl(c1, 1);                                                              \
        const std::uint64_t d1 = c0 ^ std::rotl(c2, 1);                                                              \
        const std::uint64_t d2 = c1 ^ std::rotl(c3, 1);                                                              \
        const std::uint64_t d3 = c2 ^ std::rotl(c4, 1);                                                              \
        const std::uint64_t d4 = c3 ^ std::rotl(c0, 1);                                                              \
        std::uint64_t b0, b1, b2, b3, b4;                                                                            \
        /* row 0 of the result takes lanes (0,0) (1,1) (2,2) (3,3) (4,4) */                                          \
        b0 = a[0] ^ d0;                                                                                              \
        b1 = std::rotl(a[6] ^ d1, 44);                                                                               \
        b2 = std::rotl(a[12] ^ d2, 43);                                                                              \
        b3 = std::rotl(a[18] ^ d3, 21);                                                                              \
        b4 = std::rotl(a[24] ^ d4, 14);                                                                              \
        e[0] = b0 ^ (~b1 & b2) ^ (rc);                                                                               \
        e[1] = b1 ^ (~b2 & b3);                                                                                      \
        e[2] = b2 ^ (~b3 & b4);                                                                                      \
        e[3] = b3 ^ (~b4 & b0);                                                                                      \
        e[4] = b4 ^ (~b0 & b1);                                                                                      \
        KECCAK_LANES_STORED();                                                                                       \
        /* row 1: (3,0) (4,1) (0,2) (1,3) (2,4) */                                                                   \
        b0 = std::rotl(a[3] ^ d3, 28);                                                                               \
        b1 = std::rotl(a[9] ^ d4, 20);                                                                               \
        b2 = std::rotl(a[10] ^ d0, 3);                                                                               \
        b3 = std::rotl(a[16] ^ d1, 45);                                                                              \
        b4 = std::rotl(a[22] ^ d2, 61);                                                                              \
        e[5] = b0 ^ (~b1 & b2);                                                                                      \
        e[6] = b1 ^ (~b2 & b3);                                                                                      \
        e[7] = b2 ^ (~b3 & b4);                                                                                      \
        e[8] = b3 ^ (~b4 & b0);                                                                                      \
        e[9] = b4 ^ (~b0 & b1);                                                                                      \
        KECCAK_LANES_STORED();                                                                                       \
        /* row 2: (1,0) (2,1) (3,2) (4,3) (0,4) */                                                                   \
        b0 = std::rotl(a[1] ^ d1, 1);                                                                                \
        b1 = std::rotl(a[7] ^ d2, 6);                                                                                \
        b2 = std::rotl(a[13] ^ d3, 25);                                                                              \
        b3 = std::rotl(a[19] ^ d4, 8);                                                                               \
        b4 = std::rotl(a[20] ^ d0, 18);                                                                              \
        e[10] = b0 ^ (~b1 & b2);                                                                                     \
        e[11] = b1 ^ (~b2 & b3);                                                                                     \
        e[12] = b2 ^ (~b3 & b4);                                                                                     \
        e[13] = b3 ^ (~b4 & b0);                                                                                     \
        e[14] = b4 ^ (~b0 & b1);                                                                                     \
        KECCAK_LANES_STORED();                                                                                       \
        /* row 3: (4,0) (0,1) (1,2) (2,3) (3,4), kept in registers too */                                            \
        b0 = std::rotl(a[4] ^ d4, 27);                                                                               \
        b1 = std::rotl(a[5] ^ d0, 36);                                                                               \
        b2 = std::rotl(a[11] ^ d1, 10);                                                                              \
        b3 = std::rotl(a[17] ^ d2, 15);                                                                              \
        b4 = std::rotl(a[23] ^ d3, 56);                                                                              \
        const std::uint64_t q0 = b0 ^ (~b1 & b2);                                                                    \
        e[15] = q0;                                                                                                  \
        const std::uint64_t q1 = b1 ^ (~b2 & b3);                                                                    \
        e[16] = q1;                                                                                                  \
        const std::uint64_t q2 = b2 ^ (~b3 & b4);                                                                    \
        e[17] = q2;                                                                                                  \
        const std::uint64_t q3 = b3 ^ (~b4 & b0);                                                                    \
        e[18] = q3;                                                                                                  \
        const std::uint64_t q4 = b4 ^ (~b0 & b1);                                                                    \
        e[19] = q4;                                                                                                  \
        KECCAK_LANES_STORED();                                                                                       \
        /* row 4: (2,0) (3,1) (4,2) (0,3) (1,4), kept in registers for the next round's parities */                  \
        b0 = std::rotl(a[2] ^ d2, 62);                                                                               \
        b1 = std::rotl(a[8] ^ d3, 55);                                                                               \
        b2 = std::rotl(a[14] ^ d4, 39);                                                                              \
        b3 = std::rotl(a[15] ^ d0, 41);                                                                              \
        b4 = std::rotl(a[21] ^ d1, 2);                                                                               \
        const std::uint64_t r0 = b0 ^ (~b1 & b2);                                                                    \
        e[20] = r0;                                                                                                  \
        const std::uint64_t r1 = b1 ^ (~b2 & b3);                                                                    \
        e[21] = r1;                                                                                                  \
        const std::uint64_t r2 = b2 ^ (~b3 & b4);                                                                    \
        e[22] = r2;                                                                                                  \
        const std::uint64_t r3 = b3 ^ (~b4 & b0);                                                                    \
        e[23] = r3;                                                                                                  \
        const std::uint64_t r4 = b4 ^ (~b0 & b1);                                                                    \
        e[24] = r4;                                                                                                  \
        c0 = e[0] ^ e[5] ^ e[10] ^ q0 ^ r0;                                                                          \
        c1 = e[1] ^ e[6] ^ e[11] ^ q1 ^ r1;                                                                          \
        c2 = e[2] ^ e[7] ^ e[12] ^ q2 ^ r2;                                                                          \
        c3 = e[3] ^ e[8] ^ e[13] ^ q3 ^ r3;                                                                          \
        c4 = e[4] ^ e[9] ^ e[14] ^ q4 ^ r4;                                                                          \
        KECCAK_LANES_STORED();                                                                                       \
    } while (false)

// The 24 rounds on the lanes at `a`, through the lanes at `e` and back.
inline __attribute__((always_inline)) void Rounds(std::uint64_t* a, std::uint64_t* e)
{
    const auto& rc = KeccakRoundConstants();
    std::uint64_t c0 = a[0] ^ a[5] ^ a[10] ^ a[15] ^ a[20];
    std::uint64_t c1 = a[1] ^ a[6] ^ a[11] ^ a[16] ^ a[21];
    std::uint64_t c2 = a[2] ^ a[7] ^ a[12] ^ a[17] ^ a[22];
    std::uint64_t c3 = a[3] ^ a[8] ^ a[13] ^ a[18] ^ a[23];
    std::uint64_t c4 = a[4] ^ a[9] ^ a[14] ^ a[19] ^ a[24];
    for (int round = 0; round < 24; round += 2) {
        KECCAK_ROUND(a, e, rc[round]);
        KECCAK_ROUND(e, a, rc[round + 1]);
    }
}

inline __attribute__((always_inline)) void Permute(std::uint64_t lanes[25])
{
    std::uint64_t e[25];
    __asm__("" : : "r"(e) : "memory"); // e is memory to the compiler, as the lanes are
    Rounds(lanes, e);
}

inline __attribute__((always_inline)) void Absorb(std::uint64_t lanes[25], const std::uint8_t* blocks,
                                                  std::size_t count, std::uint32_t rateLanes)
{
    std::uint64_t e[25];
    __asm__("" : : "r"(e) : "memory");
    for (; count > 0; --count, blocks += 8 * rateLanes) {
        for (std::uint32_t i = 0; i < rateLanes; ++i)
            lanes[i] ^= LoadLE64(blocks + 8 * i);
        Rounds(lanes, e);
    }
}

} // namespace

void KeccakPermuteUnrolled(std::uint64_t lanes[25])
{
    Permute(lanes);
}

void KeccakAbsorbUnrolled(std::uint64_t lanes[25], const std::uint8_t* blocks, std::size_t count,
                          std::uint32_t rateLanes)
{
    Absorb(lanes, blocks, count, rateLanes);
}

#if X86_AVX2_BLOCK_FUNCTION
// The same rounds where BMI1's andn gives chi's ~b & c in one instruction and
// BMI2's rorx rotates into another register: far fewer moves between the
// lanes and the sixteen registers.
__attribute__((target("bmi,bmi2"))) void KeccakPermuteBmi(std::uint64_t lanes[25])
{
    Permute(lanes);
}

__attribute__((target("bmi,bmi2"))) void KeccakAbsorbBmi(std::uint64_t lanes[25], const std::uint8_t* blocks,
                                                         std::size_t count, std::uint32_t rateLanes)
{
    Absorb(lanes, blocks, count, rateLanes);
}
#endif

#undef KECCAK_ROUND
#undef KECCAK_LANES_STORED
