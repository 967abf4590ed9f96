#pragma once

// The intrinsics for the AVX-512 files. GCC 12 warns that the unused source
// of the AVX-512 intrinsics that have no mask is used uninitialised: they
// pass _mm512_undefined_epi32() with an all-ones mask, which never reads it.

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#include <immintrin.h>
#pragma GCC diagnostic pop
#else
#include <immintrin.h>
#endif
