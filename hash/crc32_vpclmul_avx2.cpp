// CRC-32 folded with VPCLMULQDQ on 256-bit registers, for processors that
// multiply carry-less in AVX2's registers but have no AVX-512: eight
// registers of two 16-byte lanes each move 256 bytes on per step, sixteen
// independent chains, enough to hide the multiplier's latency. The registers
// are then folded into one, its two lanes into one, and that one goes through
// the table as every folding function's does (crc32_fold128.h).

#include "crc32_tables.h"
#include "x86blocks.h"

#if X86_AVX2_BLOCK_FUNCTION

#include "crc32_fold128.h"

#define VPCLMUL256_TARGET __attribute__((target("avx2,vpclmulqdq,pclmul")))

namespace {

constexpr std::size_t Registers = 8;
constexpr std::size_t Step = Registers * 32;
constexpr std::size_t Shortest = 2 * Step;

constexpr CRC32FoldPair ByStep = FoldBy(Step * 8);
constexpr CRC32FoldPair ByRegister = FoldBy(256);
constexpr CRC32FoldPair ByLane = FoldBy(128);

VPCLMUL256_TARGET inline __m256i Multipliers256(CRC32FoldPair pair)
{
    const auto low = static_cast<long long>(pair.low), high = static_cast<long long>(pair.high);
    return _mm256_set_epi64x(high, low, high, low);
}

VPCLMUL256_TARGET inline __m256i Fold(__m256i x, __m256i multipliers)
{
    return _mm256_xor_si256(_mm256_clmulepi64_epi128(x, multipliers, 0x00),
                            _mm256_clmulepi64_epi128(x, multipliers, 0x11));
}

VPCLMUL256_TARGET inline __m256i Load(const std::uint8_t* p)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

} // namespace

VPCLMUL256_TARGET std::uint32_t CRC32VpclmulAvx2(std::uint32_t reg, const std::uint8_t* data, std::size_t length)
{
    if (length < Shortest)
        return CRC32Portable(reg, data, length);

    // The register so far is added to the first 32 bits of the message.
    __m256i lanes[Registers];
    for (std::size_t i = 0; i < Registers; ++i)
        lanes[i] = Load(data + 32 * i);
    lanes[0] = _mm256_xor_si256(lanes[0], _mm256_zextsi128_si256(_mm_cvtsi32_si128(static_cast<int>(reg))));
    data += Step;
    length -= Step;

    const __m256i byStep = Multipliers256(ByStep);
    for (; length >= Step; length -= Step, data += Step)
        for (std::size_t i = 0; i < Registers; ++i)
            lanes[i] = _mm256_xor_si256(Fold(lanes[i], byStep), Load(data + 32 * i));

    const __m256i byRegister = Multipliers256(ByRegister);
    __m256i x = lanes[0];
    for (std::size_t i = 1; i < Registers; ++i)
        x = _mm256_xor_si256(Fold(x, byRegister), lanes[i]);
    for (; length >= 32; length -= 32, data += 32)
        x = _mm256_xor_si256(Fold(x, byRegister), Load(data));

    const __m128i byLane = CRC32Multipliers(ByLane);
    const __m128i y = _mm_xor_si128(CRC32Fold(_mm256_castsi256_si128(x), byLane), _mm256_extracti128_si256(x, 1));
    return CRC32FinishFold(y, data, length);
}

#endif
