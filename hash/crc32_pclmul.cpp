// CRC-32 folded with PCLMULQDQ: eight 16-byte lanes run side by side, each
// moved 128 bytes on per step with two carry-less products, so eight
// independent chains hide the latency of the multiplier. At the end the
// lanes are folded into one, and its 128 bits go through the table once.

#include "crc32_tables.h"
#include "x86blocks.h"

#if X86_BLOCK_FUNCTIONS

#include "crc32_fold128.h"

#define PCLMUL_TARGET CRC32_FOLD128_TARGET

namespace {

constexpr std::size_t Lanes = 8;
constexpr std::size_t Step = Lanes * 16;
// Below this the table is as fast as setting the lanes up.
constexpr std::size_t Shortest = 2 * Step;

constexpr CRC32FoldPair ByStep = FoldBy(Step * 8);
constexpr CRC32FoldPair ByOne = FoldBy(128);

PCLMUL_TARGET inline __m128i Load(const std::uint8_t* p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

} // namespace

PCLMUL_TARGET std::uint32_t CRC32Pclmul(std::uint32_t reg, const std::uint8_t* data, std::size_t length)
{
    if (length < Shortest)
        return CRC32Portable(reg, data, length);

    // The register so far is added to the first 32 bits of the message.
    __m128i lane[Lanes];
    for (std::size_t i = 0; i < Lanes; ++i)
        lane[i] = Load(data + 16 * i);
    lane[0] = _mm_xor_si128(lane[0], _mm_cvtsi32_si128(static_cast<int>(reg)));
    data += Step;
    length -= Step;

    const __m128i byStep = CRC32Multipliers(ByStep);
    for (; length >= Step; length -= Step, data += Step)
        for (std::size_t i = 0; i < Lanes; ++i)
            lane[i] = _mm_xor_si128(CRC32Fold(lane[i], byStep), Load(data + 16 * i));

    const __m128i byOne = CRC32Multipliers(ByOne);
    __m128i x = lane[0];
    for (std::size_t i = 1; i < Lanes; ++i)
        x = _mm_xor_si128(CRC32Fold(x, byOne), lane[i]);
    return CRC32FinishFold(x, data, length);
}

#endif
