#include "crc32.h"

#include "crc32_tables.h"
#include "byteorder.h"
#include "x86blocks.h"

#include <cstring>

std::uint32_t CRC32Portable(std::uint32_t reg, const std::uint8_t* data, std::size_t length)
{
    for (; length >= CRC32Slices; length -= CRC32Slices, data += CRC32Slices)
        reg = CRC32OfSixteen(reg, data);
    for (; length > 0; --length, ++data)
        reg = CRC32Tables[0][(reg ^ *data) & 0xFF] ^ (reg >> 8);
    return reg;
}

namespace {

bool Always()
{
    return true;
}

constexpr CRC32Function Functions[] = {
    {CRC32Portable, "portable", Always, BlockFunctions::Portable},
#if X86_BLOCK_FUNCTIONS
    {CRC32Pclmul, "PCLMULQDQ", ProcessorHasPclmul, BlockFunctions::SSSE3},
#endif
#if X86_AVX2_BLOCK_FUNCTION
    {CRC32VpclmulAvx2, "VPCLMULQDQ AVX2", ProcessorHasVpclmulAvx2, BlockFunctions::AVX2},
#endif
#if X86_AVX512_LANE_FUNCTION
    {CRC32Vpclmul, "VPCLMULQDQ", ProcessorHasVpclmul, BlockFunctions::AVX512},
#endif
};

CRC32Function current = Functions[0];

} // namespace

std::span<const CRC32Function> CRC32Functions()
{
    return Functions;
}

void UseCRC32Function(const CRC32Function& function)
{
    current = function;
}

void ChooseCRC32Function(BlockFunctions choice)
{
    // Later entries are faster.
    current = Functions[0];
    for (const CRC32Function& function : Functions)
        if (function.least <= choice && function.available())
            current = function;
}

const char* CRC32FunctionName()
{
    return current.name;
}

void CRC32Start(DigestContext& context)
{
    std::memset(&context, 0, sizeof context);
    context.State[0] = 0xFFFFFFFF;
}

void CRC32Add(DigestContext& context, const void* data, std::size_t length)
{
    if (length > 0)
        context.State[0] = current.run(context.State[0], static_cast<const std::uint8_t*>(data), length);
}

std::uint32_t CRC32Value(const DigestContext& context)
{
    return ~context.State[0];
}

void CRC32Finish(DigestContext& context, DigestBuffer& digest)
{
    StoreBE32(digest.data(), CRC32Value(context));
    std::memset(&context, 0, sizeof context);
}
