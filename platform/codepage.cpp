#include "codepage.h"

#include <array>

namespace {

constexpr std::array<std::uint8_t, 256> MakeUpperTable()
{
    std::array<std::uint8_t, 256> table{};
    for (int c = 0; c < 256; ++c)
        table[c] = static_cast<std::uint8_t>(c);
    for (int c = 'a'; c <= 'z'; ++c)
        table[c] = static_cast<std::uint8_t>(c - 0x20);
    for (int c = 0xE0; c <= 0xFE; ++c)
        if (c != 0xF7) // ÷ has no capital; 0xD7 is ×
            table[c] = static_cast<std::uint8_t>(c - 0x20);
    table[0x9A] = 0x8A; // š -> Š
    table[0x9C] = 0x8C; // œ -> Œ
    table[0x9E] = 0x8E; // ž -> Ž
    table[0xFF] = 0x9F; // ÿ -> Ÿ
    return table;
}

constexpr auto UpperTable = MakeUpperTable();

} // namespace

std::uint8_t UpperCaseAnsiChar(std::uint8_t ch)
{
    return UpperTable[ch];
}
