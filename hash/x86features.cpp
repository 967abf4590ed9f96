#include "x86blocks.h"

#if X86_BLOCK_FUNCTIONS

#include <cpuid.h>

bool ProcessorHasShaNi()
{
#if defined(__clang__)
    // clang's __builtin_cpu_supports does not know "sha"; CPUID leaf 7
    // reports it in EBX bit 29.
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    const bool sha = __get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) && (ebx & bit_SHA) != 0;
#else
    const bool sha = __builtin_cpu_supports("sha");
#endif
    return sha && __builtin_cpu_supports("sse4.1");
}

#endif

#if X86_AVX2_BLOCK_FUNCTION

bool ProcessorHasAvx2()
{
    // The compiler's check of AVX2 includes that the operating system saves
    // the YMM registers.
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi2");
}

#endif
