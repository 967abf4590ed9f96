#pragma once

// The tables of the portable CRC-32 and the numbers the folding functions
// multiply by, all computed by the compiler from the polynomial.

#include <array>
#include <cstddef>
#include <cstdint>

// The polynomial with its x^32 term, most significant bit the highest power.
inline constexpr std::uint64_t CRC32Polynomial = 0x104C11DB7;
// The same without x^32, bit-reflected: the form the register shifts with.
inline constexpr std::uint32_t CRC32ReflectedPolynomial = 0xEDB88320;

// Slicing by 16: table k advances the register over a byte followed by k
// zero bytes, so sixteen bytes take sixteen independent lookups.
inline constexpr std::size_t CRC32Slices = 16;
using CRC32TableSet = std::array<std::array<std::uint32_t, 256>, CRC32Slices>;

constexpr CRC32TableSet MakeCRC32Tables()
{
    CRC32TableSet tables{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t reg = i;
        for (int bit = 0; bit < 8; ++bit)
            reg = (reg >> 1) ^ ((reg & 1) != 0 ? CRC32ReflectedPolynomial : 0);
        tables[0][i] = reg;
    }
    for (std::size_t k = 1; k < CRC32Slices; ++k)
        for (std::size_t i = 0; i < 256; ++i)
            tables[k][i] = (tables[k - 1][i] >> 8) ^ tables[0][tables[k - 1][i] & 0xFF];
    return tables;
}

inline constexpr CRC32TableSet CRC32Tables = MakeCRC32Tables();

// x^n mod P, the remainder as a polynomial of degree below 32 (bit i the
// coefficient of x^i).
constexpr std::uint32_t PowerOfXModP(unsigned n)
{
    std::uint64_t r = 1;
    for (unsigned i = 0; i < n; ++i) {
        r <<= 1;
        if ((r & 0x100000000) != 0)
            r ^= CRC32Polynomial;
    }
    return static_cast<std::uint32_t>(r);
}

// The 64-bit reflected form of a polynomial of degree below 64: the
// coefficient of x^i in bit 63 - i.
constexpr std::uint64_t Reflected64(std::uint64_t value)
{
    std::uint64_t r = 0;
    for (int i = 0; i < 64; ++i)
        if ((value >> i & 1) != 0)
            r |= std::uint64_t{1} << (63 - i);
    return r;
}

// Folding. 16 message bytes loaded little-endian into 128 bits hold the
// coefficient of x^(127 - k) in bit k (the first byte's lowest bit is the
// highest power). Split into the low half L and the high half H, they are
// L x^64 + H. Moving them `distance` bits further on multiplies by
// x^distance. A carry-less product of two 64-bit reflected values, read as a
// 128-bit reflected value, is their product times x; so the multiplier of L
// is x^(distance + 63) mod P and that of H x^(distance - 1) mod P, each
// reflected. The sum is congruent to the 128 bits moved, which is all the
// remainder needs.
struct CRC32FoldPair {
    std::uint64_t low;  // multiplies the low half (the higher powers)
    std::uint64_t high; // multiplies the high half
};

constexpr CRC32FoldPair FoldBy(unsigned distanceBits)
{
    return {Reflected64(PowerOfXModP(distanceBits + 63)), Reflected64(PowerOfXModP(distanceBits - 1))};
}

// The register after the 16 bytes at `p` from a register of zero: the
// remainder of their 128 bits times x^32, which closes every folded run.
inline std::uint32_t CRC32OfSixteen(std::uint32_t reg, const std::uint8_t* p)
{
    const auto& t = CRC32Tables;
    const std::uint32_t w = (std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16
                                | std::uint32_t{p[3]} << 24)
        ^ reg;
    return t[15][w & 0xFF] ^ t[14][(w >> 8) & 0xFF] ^ t[13][(w >> 16) & 0xFF] ^ t[12][w >> 24] ^ t[11][p[4]]
        ^ t[10][p[5]] ^ t[9][p[6]] ^ t[8][p[7]] ^ t[7][p[8]] ^ t[6][p[9]] ^ t[5][p[10]] ^ t[4][p[11]]
        ^ t[3][p[12]] ^ t[2][p[13]] ^ t[1][p[14]] ^ t[0][p[15]];
}

// The portable function (crc32.cpp), for the few bytes the folding ones
// leave over.
std::uint32_t CRC32Portable(std::uint32_t reg, const std::uint8_t* data, std::size_t length);
