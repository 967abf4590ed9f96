// SHA-512 with the message schedule in 256-bit registers (sha512vector.h), on
// AVX-512 VL's 64-bit rotations and three-input logic.

#include "x86blocks.h"

#if X86_AVX512_LANE_FUNCTION

#define SHA512_VECTOR_TARGET "avx2,bmi2,avx512f,avx512vl"
#define SHA512_VECTOR_FUNCTION SHA512BlocksAvx512
#define SHA512_VECTOR_AVX512 1
#include "sha512vector.h"

#endif
