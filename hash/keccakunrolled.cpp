#include "keccakpermutation.h"

#include "x86blocks.h"


#include <bit>

namespace {

// One round from the lanes `a` into the lanes `e`, with theta, rho and pi
// folded into the loads of chi's inputs, so no lane is stored between steps.
// The rotation counts and the positions are constants: unrolled, every array
// index is fixed and the compiler keeps all fifty lanes in registers or in
// its own spill slots.
#define KECCAK_ROUND(a, e, rc)                                                                                   \
    do {                                                                                                         \
        const std::uint64_t c0 = a[0] ^ a[5] ^ a[10] ^ a[15] ^ a[20];                                           \
        const std::uint64_t c1 = a[1] ^ a[6] ^ a[11] ^ a[16] ^ a[21];                                           \
        const std::uint64_t c2 = a[2] ^ a[7] ^ a[12] ^ a[17] ^ a[22];                                           \
        const std::uint64_t c3 = a[3] ^ a[8] ^ a[13] ^ a[18] ^ a[23];                                           \
        const std::uint64_t c4 = a[4] ^ a[9] ^ a[14] ^ a[19] ^ a[24];                                           \
        const std::uint64_t d0 = c4 ^ std::rotl(c1, 1);                                                          \
        const std::uint64_t d1 = c0 ^ std::rotl(c2, 1);                                                          \
        const std::uint64_t d2 = c1 ^ std::rotl(c3, 1);                                                          \
        const std::uint64_t d3 = c2 ^ std::rotl(c4, 1);                                                          \
        const std::uint64_t d4 = c3 ^ std::rotl(c0, 1);                                                          \
        std::uint64_t b0, b1, b2, b3, b4;                                                                        \
        /* row 0 of the result takes lanes (0,0) (1,1) (2,2) (3,3) (4,4) */                                      \
        b0 = a[0] ^ d0;                                                                                          \
        b1 = std::rotl(a[6] ^ d1, 44);                                                                           \
        b2 = std::rotl(a[12] ^ d2, 43);                                                                          \
        b3 = std::rotl(a[18] ^ d3, 21);                                                                          \
        b4 = std::rotl(a[24] ^ d4, 14);                                                                          \
        e[0] = b0 ^ (~b1 & b2) ^ (rc);                                                                           \
        e[1] = b1 ^ (~b2 & b3);                                                                                  \
        e[2] = b2 ^ (~b3 & b4);                                                                                  \
        e[3] = b3 ^ (~b4 & b0);                                                                                  \
        e[4] = b4 ^ (~b0 & b1);                                                                                  \
        /* row 1: (3,0) (4,1) (0,2) (1,3) (2,4) */                                                               \
        b0 = std::rotl(a[3] ^ d3, 28);                                                                           \
        b1 = std::rotl(a[9] ^ d4, 20);                                                                           \
        b2 = std::rotl(a[10] ^ d0, 3);                                                                           \
        b3 = std::rotl(a[16] ^ d1, 45);                                                                          \
        b4 = std::rotl(a[22] ^ d2, 61);                                                                          \
        e[5] = b0 ^ (~b1 & b2);                                                                                  \
        e[6] = b1 ^ (~b2 & b3);                                                                                  \
        e[7] = b2 ^ (~b3 & b4);                                                                                  \
        e[8] = b3 ^ (~b4 & b0);                                                                                  \
        e[9] = b4 ^ (~b0 & b1);                                                                                  \
        /* row 2: (1,0) (2,1) (3,2) (4,3) (0,4) */                                                               \
        b0 = std::rotl(a[1] ^ d1, 1);                                                                            \
        b1 = std::rotl(a[7] ^ d2, 6);                                                                            \
        b2 = std::rotl(a[13] ^ d3, 25);                                                                          \
        b3 = std::rotl(a[19] ^ d4, 8);                                                                           \
        b4 = std::rotl(a[20] ^ d0, 18);                                                                          \
        e[10] = b0 ^ (~b1 & b2);                                                                                 \
        e[11] = b1 ^ (~b2 & b3);                                                                                 \
        e[12] = b2 ^ (~b3 & b4);                                                                                 \
        e[13] = b3 ^ (~b4 & b0);                                                                                 \
        e[14] = b4 ^ (~b0 & b1);                                                                                 \
        /* row 3: (4,0) (0,1) (1,2) (2,3) (3,4) */                                                               \
        b0 = std::rotl(a[4] ^ d4, 27);                                                                           \
        b1 = std::rotl(a[5] ^ d0, 36);                                                                           \
        b2 = std::rotl(a[11] ^ d1, 10);                                                                          \
        b3 = std::rotl(a[17] ^ d2, 15);                                                                          \
        b4 = std::rotl(a[23] ^ d3, 56);                                                                          \
        e[15] = b0 ^ (~b1 & b2);                                                                                 \
        e[16] = b1 ^ (~b2 & b3);                                                                                 \
        e[17] = b2 ^ (~b3 & b4);                                                                                 \
        e[18] = b3 ^ (~b4 & b0);                                                                                 \
        e[19] = b4 ^ (~b0 & b1);                                                                                 \
        /* row 4: (2,0) (3,1) (4,2) (0,3) (1,4) */                                                               \
        b0 = std::rotl(a[2] ^ d2, 62);                                                                           \
        b1 = std::rotl(a[8] ^ d3, 55);                                                                           \
        b2 = std::rotl(a[14] ^ d4, 39);                                                                          \
        b3 = std::rotl(a[15] ^ d0, 41);                                                                          \
        b4 = std::rotl(a[21] ^ d1, 2);                                                                           \
        e[20] = b0 ^ (~b1 & b2);                                                                                 \
        e[21] = b1 ^ (~b2 & b3);                                                                                 \
        e[22] = b2 ^ (~b3 & b4);                                                                                 \
        e[23] = b3 ^ (~b4 & b0);                                                                                 \
        e[24] = b4 ^ (~b0 & b1);                                                                                 \
    } while (false)

inline __attribute__((always_inline)) void Permute(std::uint64_t lanes[25])
{
    const auto& rc = KeccakRoundConstants();
    std::uint64_t a[25], e[25];
    for (int i = 0; i < 25; ++i)
        a[i] = lanes[i];
    for (int round = 0; round < 24; round += 2) {
        KECCAK_ROUND(a, e, rc[round]);
        KECCAK_ROUND(e, a, rc[round + 1]);
    }
    for (int i = 0; i < 25; ++i)
        lanes[i] = a[i];
}

} // namespace

void KeccakPermuteUnrolled(std::uint64_t lanes[25])
{
    Permute(lanes);
}

#if X86_AVX2_BLOCK_FUNCTION
// The same rounds where BMI1's andn gives chi's ~b & c in one instruction and
// BMI2's rorx rotates into another register: far fewer moves between the
// fifty lanes and the sixteen registers.
__attribute__((target("bmi,bmi2"))) void KeccakPermuteBmi(std::uint64_t lanes[25])
{
    Permute(lanes);
}
#endif

#undef KECCAK_ROUND
