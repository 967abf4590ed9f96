#pragma once

// BLAKE3 (the BLAKE3 paper, 2020) with its 256-bit output, plain or keyed,
// computed incrementally on a caller-owned BLAKE3Context.
//
// Order of calls: BLAKE3Start or BLAKE3StartKeyed, any number of BLAKE3Add,
// then one BLAKE3Finish. Every finish leaves the context all zero; start it
// again before the next digest. The message is cut into chunks of 1 KiB that
// form the leaves of a binary tree; Stack holds the chaining values of the
// finished subtrees left of the current chunk, merged once a later subtree
// starts, so it never holds more than one per bit of the chunk count and one
// more. A block is compressed only when more bytes show it is not the last,
// since the last one is compressed with other flags; so is the message's
// first chunk, which alone is the root. Where one add brings several whole
// chunks, they are compressed side by side in vector lanes (blake3lanes.h).
//
// A message may also be digested in parts, on as many threads: the parts cut
// at multiples of a power of two P of chunks, each part's chaining value from
// BLAKE3SubtreeCv, entered in order into one started context with
// BLAKE3AddSubtreeCv, then BLAKE3Finish. Every part but the last is P chunks;
// the last is 1 byte to P chunks, and there are two parts or more. No function allocates, reports errors or checks its
// arguments; separate contexts may be used from different threads. BLAKE3
// defines no message of a bit length, so there is no finish with extra bits.

#include "hash.h"

#include <cstddef>
#include <cstdint>

// BLAKE3's id in the catalogue.
inline constexpr HashAlgorithmId BLAKE3AlgorithmId = 18;

inline constexpr std::size_t BLAKE3ChunkLength = 1024;
inline constexpr std::size_t BLAKE3BlockLength = 64;
// 2^64 message bytes are 2^54 chunks: a subtree per bit of the chunk count.
inline constexpr std::size_t BLAKE3MaxDepth = 54;

struct BLAKE3Context {
    std::uint32_t Key[8];          // the key words, or the initial value without key
    std::uint32_t ChunkCv[8];      // the current chunk's chaining value
    std::uint8_t Block[64];        // the bytes of the current block not yet compressed
    std::uint64_t ChunkCounter;    // chunks finished before the current one
    std::uint32_t BlockLength;     // bytes in Block: 0 to 64
    std::uint32_t BlocksCompressed; // blocks of the current chunk compressed: 0 to 15
    std::uint32_t Flags;           // the mode's flags: 0, or keyed
    std::uint32_t StackDepth;      // chaining values in Stack
    std::uint32_t Stack[BLAKE3MaxDepth + 1][8];
};

// Starts a plain digest.
void BLAKE3Start(BLAKE3Context& context);

// Starts a keyed digest with the 32 bytes at `key`.
void BLAKE3StartKeyed(BLAKE3Context& context, const std::uint8_t key[32]);

// Adds `length` bytes at `data` (any alignment, any length).
void BLAKE3Add(BLAKE3Context& context, const void* data, std::size_t length);

// Writes the 32-byte output to the first 32 bytes of `digest`.
void BLAKE3Finish(BLAKE3Context& context, DigestBuffer& digest);

// The chaining value of the part of a message of `length` bytes (1 or more)
// at `data` that starts at chunk `chunkOffset`, with the key and mode of
// `started`, a context just started and left as it is. The part is a
// subtree of the message's tree: it is not the whole message, and its chunk
// count rounded up to a power of two divides `chunkOffset`.
void BLAKE3SubtreeCv(const BLAKE3Context& started, std::uint64_t chunkOffset, const void* data, std::size_t length,
                     std::uint32_t cv[8]);

// Enters the chaining value of the next part of `chunks` chunks (the last
// part's counted with its last chunk even when short) into `context`, which
// was started and takes parts only.
void BLAKE3AddSubtreeCv(BLAKE3Context& context, const std::uint32_t cv[8], std::uint64_t chunks);

// The compression function: `cv` with the sixteen message words of one block
// of `blockLength` bytes, the 64-bit counter and the flags, into the sixteen
// words of `out` (the first eight are the next chaining value).
void BLAKE3Compress(const std::uint32_t cv[8], const std::uint32_t message[16], std::uint64_t counter,
                    std::uint32_t blockLength, std::uint32_t flags, std::uint32_t out[16]);

// The flags of the paper's table 3 that this library sets.
enum BLAKE3Flag : std::uint32_t {
    BLAKE3ChunkStart = 1,
    BLAKE3ChunkEnd = 2,
    BLAKE3Parent = 4,
    BLAKE3Root = 8,
    BLAKE3KeyedHash = 16,
};
