// SHA-1 with the message schedule of two blocks at once in AVX2 registers
// (sha1pairs.h).

#include "x86blocks.h"

#if X86_AVX2_BLOCK_FUNCTION

#define SHA1_PAIRS_TARGET "avx2,bmi2"
#define SHA1_PAIRS_FUNCTION SHA1BlocksAvx2
#define SHA1_PAIRS_AVX512 0
#include "sha1pairs.h"

#endif
