#include "x86blocks.h"

#if X86_BLOCK_FUNCTIONS

#include <cpuid.h>

#include <cstdint>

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

bool ProcessorHasSsse3()
{
    return __builtin_cpu_supports("ssse3");
}

bool ProcessorHasPclmul()
{
    return __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
}

bool ProcessorHasSse41()
{
    return __builtin_cpu_supports("sse4.1") && __builtin_cpu_supports("ssse3");
}

#endif

#if X86_AVX2_BLOCK_FUNCTION

namespace {

// Whether the operating system saves and restores all the register state
// named by `components`, bits of XCR0: a processor may have AVX or AVX-512
// while the system does not switch their registers between threads, and then
// they must not be used. The compilers' own feature checks look at this too,
// but not every version of every library behind them does, so it is read here.
bool SystemSavesState(std::uint64_t components)
{
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx) || (ecx & bit_OSXSAVE) == 0)
        return false;
    unsigned low = 0, high = 0;
    __asm__("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    const std::uint64_t enabled = std::uint64_t{high} << 32 | low;
    return (enabled & components) == components;
}

// XCR0: the XMM registers (bit 1) and the upper halves of the YMM ones (2);
// for AVX-512 also the mask registers (5), the upper halves of ZMM0 to 15 (6)
// and ZMM16 to 31 (7).
constexpr std::uint64_t AvxState = 0x06;
constexpr std::uint64_t Avx512State = AvxState | 0xE0;

bool ReportsVpclmul()
{
    // CPUID leaf 7 reports VPCLMULQDQ in ECX bit 10; not every compiler's
    // feature check knows its name.
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    return __get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) && (ecx & (1u << 10)) != 0;
}

} // namespace

bool ProcessorHasAvx2()
{
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi2") && SystemSavesState(AvxState);
}

bool ProcessorHasVpclmulAvx2()
{
    return ReportsVpclmul() && ProcessorHasPclmul() && ProcessorHasAvx2();
}

#if X86_AVX512_LANE_FUNCTION

bool ProcessorHasAvx512()
{
    return __builtin_cpu_supports("avx512f") && SystemSavesState(Avx512State);
}

bool ProcessorHasVpclmul()
{
    return ReportsVpclmul() && ProcessorHasPclmul() && __builtin_cpu_supports("avx512bw") && ProcessorHasAvx512();
}

bool ProcessorHasAvx512VL()
{
    return ProcessorHasAvx512() && __builtin_cpu_supports("avx512vl");
}

#endif

#endif
