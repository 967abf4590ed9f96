#pragma once

// BLAKE2b's compression with the 4 x 4 words of its working state in four
// 256-bit registers, one row each: the four G of a column step run side by
// side, and the diagonal step is the same after turning rows a, c and d by
// three, one and two words. Included only by the AVX2 and the AVX-512 file,
// each with its rotations and VECTOR_TARGET, the target attribute of its
// instructions: per function, so nothing outside these functions (no inline
// function of a header the linker might pick) is compiled for them.

#include "blake2bconstants.h"

#include <immintrin.h>

#include <cstddef>
#include <cstdint>

template <typename Rotations>
VECTOR_TARGET static inline __attribute__((always_inline)) void BLAKE2bG(__m256i& a, __m256i& b, __m256i& c, __m256i& d,
    __m256i x, __m256i y)
{
    // b is the last row a step finishes and the first the next one reads:
    // its message word is added to a before b is ready.
    a = _mm256_add_epi64(_mm256_add_epi64(a, x), b);
    d = Rotations::R32(_mm256_xor_si256(d, a));
    c = _mm256_add_epi64(c, d);
    b = Rotations::R24(_mm256_xor_si256(b, c));
    a = _mm256_add_epi64(_mm256_add_epi64(a, y), b);
    d = Rotations::R16(_mm256_xor_si256(d, a));
    c = _mm256_add_epi64(c, d);
    b = Rotations::R63(_mm256_xor_si256(b, c));
}

// Four message words, each loaded where it lies in the block (x86 is
// little-endian, as BLAKE2's words are): a load and a load into the upper
// half per 128 bits cost fewer operations than inserting words one by one.
VECTOR_TARGET static inline __attribute__((always_inline)) __m128i BLAKE2bWordPair(const std::uint8_t* block, int w0,
    int w1)
{
    const __m128i low = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(block + 8 * w0));
    return _mm_castpd_si128(_mm_loadh_pd(_mm_castsi128_pd(low), reinterpret_cast<const double*>(block + 8 * w1)));
}

VECTOR_TARGET static inline __attribute__((always_inline)) __m256i BLAKE2bWords(const std::uint8_t* block, int w0,
    int w1, int w2, int w3)
{
    return _mm256_inserti128_si256(_mm256_castsi128_si256(BLAKE2bWordPair(block, w0, w1)),
        BLAKE2bWordPair(block, w2, w3), 1);
}

// One block into the chaining value in rows h0 and h1; d is the fourth row
// at the start, the IV's second half with the counter and the flag.
template <typename Rotations>
VECTOR_TARGET static inline __attribute__((always_inline)) void BLAKE2bRows(__m256i& h0, __m256i& h1,
    const std::uint8_t* block, __m256i d)
{
    __m256i a = h0;
    __m256i b = h1;
    __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(BLAKE2bIV));

    // The diagonal step turns a, c and d and leaves b in place: b ends each
    // step, so a turn of it would wait on the cross-lane latency, while the
    // other rows are ready steps earlier than the next one reads them. Lane j
    // then runs the diagonal G that starts at a[j - 1], and the message words
    // are placed to match.
#pragma GCC unroll 12
    for (int round = 0; round < 12; ++round) {
        const std::uint8_t* s = BLAKE2Sigma[round % 10];
        BLAKE2bG<Rotations>(a, b, c, d, BLAKE2bWords(block, s[0], s[2], s[4], s[6]),
            BLAKE2bWords(block, s[1], s[3], s[5], s[7]));
        a = _mm256_permute4x64_epi64(a, 0x93);
        c = _mm256_permute4x64_epi64(c, 0x39);
        d = _mm256_permute4x64_epi64(d, 0x4E);
        BLAKE2bG<Rotations>(a, b, c, d, BLAKE2bWords(block, s[14], s[8], s[10], s[12]),
            BLAKE2bWords(block, s[15], s[9], s[11], s[13]));
        a = _mm256_permute4x64_epi64(a, 0x39);
        c = _mm256_permute4x64_epi64(c, 0x93);
        d = _mm256_permute4x64_epi64(d, 0x4E);
    }
    h0 = _mm256_xor_si256(h0, _mm256_xor_si256(a, c));
    h1 = _mm256_xor_si256(h1, _mm256_xor_si256(b, d));
}

VECTOR_TARGET static inline __attribute__((always_inline)) __m256i BLAKE2bFourthRow(std::uint64_t t0, std::uint64_t t1,
    bool last)
{
    return _mm256_xor_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(BLAKE2bIV + 4)),
        _mm256_set_epi64x(0, last ? -1 : 0, static_cast<long long>(t1), static_cast<long long>(t0)));
}

template <typename Rotations>
VECTOR_TARGET static inline __attribute__((always_inline)) void BLAKE2bCompressRows(std::uint64_t h[8],
    const std::uint8_t* block, const std::uint64_t t[2], bool last)
{
    __m256i h0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(h));
    __m256i h1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(h + 4));
    BLAKE2bRows<Rotations>(h0, h1, block, BLAKE2bFourthRow(t[0], t[1], last));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(h), h0);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(h + 4), h1);
}

// The chaining value stays in its two rows from block to block: through
// memory, the next block's first step would wait on the store.
template <typename Rotations>
VECTOR_TARGET static inline __attribute__((always_inline)) void BLAKE2bCompressRowsRun(std::uint64_t h[8],
    const std::uint8_t* blocks, std::size_t count, std::uint64_t t[2])
{
    __m256i h0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(h));
    __m256i h1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(h + 4));
    std::uint64_t t0 = t[0];
    std::uint64_t t1 = t[1];
    for (; count > 0; --count, blocks += 128) {
        t0 += 128;
        t1 += t0 < 128;
        BLAKE2bRows<Rotations>(h0, h1, blocks, BLAKE2bFourthRow(t0, t1, false));
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(h), h0);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(h + 4), h1);
    t[0] = t0;
    t[1] = t1;
}
