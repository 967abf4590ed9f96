#include "mem_util.h"

namespace {

constexpr char Digits[] = "0123456789abcdef";

} // namespace

std::string ByteToHex(std::uint8_t value)
{
    return {Digits[value >> 4], Digits[value & 15]};
}

std::string HexText(const void* data, std::int32_t count)
{
    if (data == nullptr || count < 1)
        return {};
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    std::string text;
    text.reserve(2 * static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i)
        text += ByteToHex(bytes[i]);
    return text;
}

std::string HexTextUpTo(const void* data, std::int32_t lastIndex)
{
    // lastIndex + 1 in 64 bits, so the largest index cannot wrap to a negative count.
    const std::int64_t count = std::int64_t{lastIndex} + 1;
    return count > INT32_MAX ? std::string{} : HexText(data, static_cast<std::int32_t>(count));
}
