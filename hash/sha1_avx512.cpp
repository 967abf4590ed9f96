// SHA-1 with the message schedule of two blocks at once in 256-bit registers
// (sha1pairs.h), on AVX-512 VL's rotations and three-input logic.

#include "x86blocks.h"

#if X86_AVX512_LANE_FUNCTION

#define SHA1_PAIRS_TARGET "avx2,bmi2,avx512f,avx512vl"
#define SHA1_PAIRS_FUNCTION SHA1BlocksAvx512
#define SHA1_PAIRS_AVX512 1
#include "sha1pairs.h"

#endif
