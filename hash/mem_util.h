#pragma once

// Mem_Util: bytes as hexadecimal text, two lower-case digits per byte (upper
// four bits first), no separators and no prefix.

#include <cstdint>
#include <string>

// The two digits of one byte.
std::string ByteToHex(std::uint8_t value);

// The digits of the `count` bytes at `data`; the empty text when data is null
// or count is below 1.
std::string HexText(const void* data, std::int32_t count);

// HexText over the bytes from index 0 to index `lastIndex`.
std::string HexTextUpTo(const void* data, std::int32_t lastIndex);
