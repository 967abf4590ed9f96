// CRC-32 folded with VPCLMULQDQ on 512-bit registers: four registers of four
// 16-byte lanes each move 256 bytes on per step. The lanes are then folded
// into one register, its four lanes into one, and that one goes through the
// table as every folding function's does (crc32_fold128.h).

#include "crc32_tables.h"
#include "x86blocks.h"

#if X86_AVX512_LANE_FUNCTION

#include "avx512intrinsics.h"
#include "crc32_fold128.h"

#define VPCLMUL_TARGET __attribute__((target("avx512f,avx512bw,vpclmulqdq,pclmul")))

namespace {

constexpr std::size_t Registers = 4;
constexpr std::size_t Step = Registers * 64;
constexpr std::size_t Shortest = 2 * Step;

constexpr CRC32FoldPair ByStep = FoldBy(Step * 8);
constexpr CRC32FoldPair ByRegister = FoldBy(512);
constexpr CRC32FoldPair ByLane = FoldBy(128);

VPCLMUL_TARGET inline __m512i Multipliers512(CRC32FoldPair pair)
{
    const auto low = static_cast<long long>(pair.low), high = static_cast<long long>(pair.high);
    return _mm512_set_epi64(high, low, high, low, high, low, high, low);
}

VPCLMUL_TARGET inline __m512i Fold(__m512i x, __m512i multipliers)
{
    return _mm512_xor_si512(_mm512_clmulepi64_epi128(x, multipliers, 0x00),
                            _mm512_clmulepi64_epi128(x, multipliers, 0x11));
}

VPCLMUL_TARGET inline __m512i Load(const std::uint8_t* p)
{
    return _mm512_loadu_si512(p);
}

} // namespace

VPCLMUL_TARGET std::uint32_t CRC32Vpclmul(std::uint32_t reg, const std::uint8_t* data, std::size_t length)
{
    if (length < Shortest)
        return CRC32Portable(reg, data, length);

    __m512i lanes[Registers];
    for (std::size_t i = 0; i < Registers; ++i)
        lanes[i] = Load(data + 64 * i);
    lanes[0] = _mm512_xor_si512(lanes[0], _mm512_zextsi128_si512(_mm_cvtsi32_si128(static_cast<int>(reg))));
    data += Step;
    length -= Step;

    const __m512i byStep = Multipliers512(ByStep);
    for (; length >= Step; length -= Step, data += Step)
        for (std::size_t i = 0; i < Registers; ++i)
            lanes[i] = _mm512_xor_si512(Fold(lanes[i], byStep), Load(data + 64 * i));

    const __m512i byRegister = Multipliers512(ByRegister);
    __m512i x = lanes[0];
    for (std::size_t i = 1; i < Registers; ++i)
        x = _mm512_xor_si512(Fold(x, byRegister), lanes[i]);
    for (; length >= 64; length -= 64, data += 64)
        x = _mm512_xor_si512(Fold(x, byRegister), Load(data));

    const __m128i byLane = CRC32Multipliers(ByLane);
    alignas(64) std::uint8_t four[64];
    _mm512_store_si512(four, x);
    __m128i y = _mm_load_si128(reinterpret_cast<const __m128i*>(four));
    for (std::size_t i = 1; i < 4; ++i)
        y = _mm_xor_si128(CRC32Fold(y, byLane), _mm_load_si128(reinterpret_cast<const __m128i*>(four + 16 * i)));
    return CRC32FinishFold(y, data, length);
}

#endif
