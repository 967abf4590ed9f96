#pragma once

// SHA3-224, SHA3-256, SHA3-384 and SHA3-512 (FIPS 202), computed incrementally
// on a caller-owned SHA3Context.
//
// Order of calls: SHA3Start with the digest length, any number of SHA3Add,
// then one SHA3Finish or SHA3FinishBits. Every finish leaves the context all
// zero; start it again before the next digest. The message is absorbed
// straight into the 1600-bit state, so the context holds no block buffer:
// Position counts the bytes of the current rate block already added in. No
// function allocates, reports errors or checks its arguments; separate
// contexts may be used from different threads.

#include "hash.h"

#include <cstddef>
#include <cstdint>

// The ids of the four variants in the catalogue.
inline constexpr HashAlgorithmId SHA3_224AlgorithmId = 19;
inline constexpr HashAlgorithmId SHA3_256AlgorithmId = 20;
inline constexpr HashAlgorithmId SHA3_384AlgorithmId = 21;
inline constexpr HashAlgorithmId SHA3_512AlgorithmId = 22;

struct SHA3Context {
    std::uint64_t Lanes[25];  // the state, lane (x, y) at 5y + x, bytes little-endian
    std::uint32_t Rate;       // bytes absorbed per permutation: 200 - 2 * DigestLength
    std::uint32_t Position;   // bytes of the current block added so far, below Rate
    std::uint32_t DigestLength; // 28, 32, 48 or 64
};

// Zeroes the state and sets up the variant of `digestLength` bytes: 28, 32, 48
// or 64 (anything else is not an SHA-3 variant and must not be passed).
void SHA3Start(SHA3Context& context, std::uint32_t digestLength);

// Adds `length` bytes at `data` (any alignment, any length).
void SHA3Add(SHA3Context& context, const void* data, std::size_t length);

// Finishes the message; when bitCount is 1 to 7 the top bitCount bits of
// `bits` end it, the most significant one first in the message's bit string,
// otherwise it ends on a whole byte and `bits` is ignored. Whole bytes stand
// for their bits least significant first, as FIPS 202 maps bytes to bit
// strings. Writes the first DigestLength bytes of `digest`.
void SHA3FinishBits(SHA3Context& context, DigestBuffer& digest, std::uint8_t bits, std::int32_t bitCount);

// SHA3FinishBits(context, digest, 0, 0).
void SHA3Finish(SHA3Context& context, DigestBuffer& digest);

// Keccak-f[1600] on 25 lanes: the portable permutation and the one in use.
void KeccakPermutePortable(std::uint64_t lanes[25]);
void KeccakPermute(std::uint64_t lanes[25]);
