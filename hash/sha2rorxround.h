#pragma once

// One round of SHA-256 or SHA-512 with BMI2's rorx, as the text of an asm
// statement, for the AVX2 block functions of both (sha256_avx2.cpp,
// sha512_avx2.cpp), whose rounds read W + K worked out beforehand on the
// vector units. The instructions and their order are the same for both word
// sizes; only the rotation counts differ. The order counts: the processor
// issues them oldest first, and this one (the temporary sum and the new e
// first, then the majority added before Sigma0, which is built in the
// majority's register) measured some 6 % faster in SHA-512's rounds alone
// than the order GCC gives the same terms; of some 250 other orders of the
// same instructions none measured more than 2 % faster and most were slower.
//
// The operands a to h are named in their current roles: the new e goes into
// d, the new a into h. bc holds b ^ c on entry and a ^ b, the next round's,
// in ab on return; until then ab is scratch, as are t0 and t1 (the fewest
// registers: with the frame pointer kept, as the sanitizer builds keep it,
// SHA-512's rounds take all but one of the rest). `w` is the W + K word's
// operand text; Sigma1 turns e by e1, e2 and e3, Sigma0 a by a1, a2 and a3,
// each given as an immediate ("$6").
#define SHA2_RORX_ROUND(a, b, d, e, f, g, h, bc, ab, w, e1, e2, e3, a1, a2, a3) \
    "add " w ", %[" h "]\n\t"                                                 \
    "mov %[" f "], %[t0]\n\t"                                                 \
    "xor %[" g "], %[t0]\n\t"                                                 \
    "and %[" e "], %[t0]\n\t"                                                 \
    "xor %[" g "], %[t0]\n\t"                                                 \
    "rorx " e1 ", %[" e "], %[t1]\n\t"                                        \
    "rorx " e2 ", %[" e "], %[" ab "]\n\t"                                    \
    "xor %[" ab "], %[t1]\n\t"                                                \
    "rorx " e3 ", %[" e "], %[" ab "]\n\t"                                    \
    "xor %[" ab "], %[t1]\n\t"                                                \
    "add %[t0], %[" h "]\n\t"                                                 \
    "add %[t1], %[" h "]\n\t"                                                 \
    "add %[" h "], %[" d "]\n\t"                                              \
    "mov %[" a "], %[" ab "]\n\t"                                             \
    "xor %[" b "], %[" ab "]\n\t"                                             \
    "and %[" ab "], %[" bc "]\n\t"                                            \
    "xor %[" b "], %[" bc "]\n\t"                                             \
    "add %[" bc "], %[" h "]\n\t"                                             \
    "rorx " a1 ", %[" a "], %[" bc "]\n\t"                                    \
    "rorx " a2 ", %[" a "], %[t1]\n\t"                                        \
    "xor %[t1], %[" bc "]\n\t"                                                \
    "rorx " a3 ", %[" a "], %[t1]\n\t"                                        \
    "xor %[t1], %[" bc "]\n\t"                                                \
    "add %[" bc "], %[" h "]\n\t"
