#pragma once

// The 128-bit steps that every CRC-32 function folding with carry-less
// products ends with, whatever the width it folded at: 16 bytes at a time
// into one lane, and that lane and the last bytes through the table. x86-64
// only, for the files of those functions.

#include "crc32_tables.h"

#include <immintrin.h>

#define CRC32_FOLD128_TARGET __attribute__((target("pclmul,sse4.1")))

CRC32_FOLD128_TARGET inline __m128i CRC32Multipliers(CRC32FoldPair pair)
{
    return _mm_set_epi64x(static_cast<long long>(pair.high), static_cast<long long>(pair.low));
}

// `x` moved on by the distance `multipliers` were made for.
CRC32_FOLD128_TARGET inline __m128i CRC32Fold(__m128i x, __m128i multipliers)
{
    return _mm_xor_si128(_mm_clmulepi64_si128(x, multipliers, 0x00), _mm_clmulepi64_si128(x, multipliers, 0x11));
}

// The register after `x`, the 128 bits folded so far, and the `length`
// bytes at `data` that follow them.
CRC32_FOLD128_TARGET inline std::uint32_t CRC32FinishFold(__m128i x, const std::uint8_t* data, std::size_t length)
{
    const __m128i byOne = CRC32Multipliers(FoldBy(128));
    for (; length >= 16; length -= 16, data += 16)
        x = _mm_xor_si128(CRC32Fold(x, byOne), _mm_loadu_si128(reinterpret_cast<const __m128i*>(data)));
    alignas(16) std::uint8_t last[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(last), x);
    return CRC32Portable(CRC32OfSixteen(0, last), data, length);
}
