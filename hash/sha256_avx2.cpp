// SHA-256 with the message schedule of two blocks at once in AVX2 registers
// (sha256pairs.h).

#include "x86blocks.h"

#if X86_AVX2_BLOCK_FUNCTION

#define SHA256_PAIRS_TARGET "avx2,bmi2"
#define SHA256_PAIRS_FUNCTION SHA256BlocksAvx2
#define SHA256_PAIRS_AVX512 0
#include "sha256pairs.h"

#endif
