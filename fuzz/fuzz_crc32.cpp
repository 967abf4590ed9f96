// CRC-32 on a message cut from the input and added in pieces whose sizes the
// input also picks: every function this processor runs must give the CRC of
// a bit-at-a-time register, which shares nothing with the tables or the
// folding, from any start and across any split.

#include "fuzz_check.h"
#include "hash/crc32.h"
#include "hash/hashunits.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

std::uint32_t BitByBit(const std::vector<std::uint8_t>& bytes)
{
    std::uint32_t reg = 0xFFFFFFFF;
    for (std::uint8_t byte : bytes) {
        reg ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            reg = (reg >> 1) ^ (0xEDB88320 & (0 - (reg & 1)));
    }
    return ~reg;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    StartHashUnits();
    FuzzedDataProvider input(data, size);
    std::vector<std::size_t> pieces(input.ConsumeIntegralInRange<std::size_t>(0, 8));
    for (std::size_t& piece : pieces)
        piece = input.ConsumeIntegralInRange<std::size_t>(0, 2000);
    const std::vector<std::uint8_t> bytes = input.ConsumeRemainingBytes<std::uint8_t>();
    const std::uint32_t expected = BitByBit(bytes);

    for (const CRC32Function& function : CRC32Functions()) {
        if (!function.available())
            continue;
        UseCRC32Function(function);
        DigestContext context;
        CRC32Start(context);
        std::size_t at = 0;
        for (std::size_t piece : pieces) {
            const std::size_t take = piece < bytes.size() - at ? piece : bytes.size() - at;
            CRC32Add(context, bytes.data() + at, take);
            at += take;
        }
        CRC32Add(context, bytes.data() + at, bytes.size() - at);
        FUZZ_CHECK(CRC32Value(context) == expected);
    }
    return 0;
}
