#pragma once

// BLAKE2b (RFC 7693) without a key, computed incrementally on a caller-owned
// BLAKE2bContext; the catalogue offers it with its 64-byte digest.
//
// Order of calls: BLAKE2bStart with the digest length, any number of
// BLAKE2bAdd, then one BLAKE2bFinish. Every finish leaves the context all
// zero; start it again before the next digest. BLAKE2 flags the last block
// of the message, so a full block stays in Buffer until more bytes show it is
// not the last. No function allocates, reports errors or checks its
// arguments; separate contexts may be used from different threads. BLAKE2
// defines no message of a bit length, so there is no finish with extra bits.

#include "hash.h"

#include <cstddef>
#include <cstdint>

// BLAKE2b-512's id in the catalogue.
inline constexpr HashAlgorithmId BLAKE2bAlgorithmId = 16;

struct BLAKE2bContext {
    std::uint64_t H[8];          // the chaining value
    std::uint64_t Count[2];      // message bytes compressed so far, 128 bits, word 0 low
    std::uint8_t Buffer[128];    // the bytes of the block not yet compressed
    std::uint32_t Buffered;      // how many: 0 to 128
    std::uint32_t DigestLength;  // 1 to 64
};

// Starts a digest of `digestLength` bytes, 1 to 64.
void BLAKE2bStart(BLAKE2bContext& context, std::uint32_t digestLength);

// Adds `length` bytes at `data` (any alignment, any length).
void BLAKE2bAdd(BLAKE2bContext& context, const void* data, std::size_t length);

// Writes the first DigestLength bytes of `digest`.
void BLAKE2bFinish(BLAKE2bContext& context, DigestBuffer& digest);

// BLAKE2b's compression F of one 128-byte block into `h` with the byte count
// t (two words, low first) and the last-block flag: the portable function and
// the one in use.
using BLAKE2bCompression = void (*)(std::uint64_t h[8], const std::uint8_t* block, const std::uint64_t t[2],
                                    bool last);
void BLAKE2bCompressPortable(std::uint64_t h[8], const std::uint8_t* block, const std::uint64_t t[2], bool last);

// F of `count` (1 or more) whole blocks at `blocks`, none the last, one after
// the other: t grows by 128 before each, as BLAKE2bAdd counts. The portable
// function and the one in use.
using BLAKE2bRun = void (*)(std::uint64_t h[8], const std::uint8_t* blocks, std::size_t count, std::uint64_t t[2]);
void BLAKE2bRunPortable(std::uint64_t h[8], const std::uint8_t* blocks, std::size_t count, std::uint64_t t[2]);

// The name of the compression and the run in use: "portable", "AVX2" or "AVX-512".
const char* BLAKE2bBlockFunctionName();
