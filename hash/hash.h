#pragma once

// Hash: what every hash algorithm of the library shares: the working record,
// the digest area, the closing-byte tables, the algorithm descriptor and the
// registry of descriptors.

#include "btypes.h"

#include <array>
#include <cstddef>
#include <string_view>

// The state of one running digest, the same layout for every algorithm. Start
// operations zero the whole record before writing their initial state; finish
// operations zero it after writing the digest.
struct DigestContext {
    std::uint32_t State[16];     // chaining state
    std::uint32_t BitCount[4];   // message bits so far, least significant word first
    std::uint8_t PendingBlock[128]; // input of the current block, not yet processed
    std::int32_t PendingCount;   // bytes waiting in PendingBlock
};
static_assert(sizeof(DigestContext) == 64 + 16 + 128 + 4, "DigestContext has no gaps");

// Room for the largest digest; bytes 0 to DigestLength - 1 are the digest.
using DigestBuffer = std::array<std::uint8_t, 64>;

// Closing a message of 8k + n bits (n = 1..7): the last byte is
// (bits & PartialByteMask[n]) | PartialBytePadBit[n], the n message bits at the
// top and the closing 1 bit right below them.
inline constexpr std::uint8_t PartialByteMask[8] = {0x00, 0x80, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC, 0xFE};
inline constexpr std::uint8_t PartialBytePadBit[8] = {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01};

// The closing byte of a finish, or 0x80 when bitCount is outside 1..7 and the
// message ends on a whole byte.
constexpr std::uint8_t ClosingByte(std::uint8_t bits, std::int32_t bitCount)
{
    if (bitCount < 1 || bitCount > 7)
        return 0x80;
    return static_cast<std::uint8_t>((bits & PartialByteMask[bitCount]) | PartialBytePadBit[bitCount]);
}

// Adds a 32-bit amount to a 64-bit bit count held in two words, low word first;
// a carry out of the high word is lost (the count runs modulo 2^64).
inline void AddToBitCount64(std::uint32_t* bitCount, std::uint32_t amount)
{
    bitCount[0] += amount;
    if (bitCount[0] < amount)
        ++bitCount[1];
}

// Counts the bits of an add of `length` bytes: length * 8 in one 32-bit step
// while that fits, else length added eight times. Never a 64-bit multiply.
inline void CountAddedBytes64(std::uint32_t* bitCount, std::int32_t length)
{
    if (length > 0x1FFFFFFF) {
        for (int i = 0; i < 8; ++i)
            AddToBitCount64(bitCount, static_cast<std::uint32_t>(length));
    } else {
        AddToBitCount64(bitCount, static_cast<std::uint32_t>(length) << 3);
    }
}
