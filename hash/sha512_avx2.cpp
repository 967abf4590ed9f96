// SHA-512 with the message schedule in AVX2 registers (sha512vector.h).

#include "x86blocks.h"

#if X86_AVX2_BLOCK_FUNCTION

#define SHA512_VECTOR_TARGET "avx2,bmi2"
#define SHA512_VECTOR_FUNCTION SHA512BlocksAvx2
#define SHA512_VECTOR_AVX512 0
#include "sha512vector.h"

#endif
