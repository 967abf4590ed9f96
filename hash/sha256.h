#pragma once

// SHA-256 (FIPS 180-4), computed incrementally on a caller-owned DigestContext.
// SHA-224 (sha224.h) runs on these same operations from its own initial value.
//
// Order of calls: SHA256Start, any number of SHA256Add, then one SHA256Finish
// or SHA256FinishBits. Every finish leaves the context all zero; start it again
// before the next digest. The context uses State words 0..7, BitCount words 0
// and 1 (a 64-bit count of message bits) and PendingBlock bytes 0..63; the rest
// stays zero. No function allocates, reports errors or checks its arguments;
// separate contexts may be used from different threads.

#include "hash.h"

#include <cstdint>

// Zeroes the whole context, then sets the initial hash value H0..H7.
void SHA256Start(DigestContext& context);

// Adds `length` bytes at `data` (any alignment). A length of 0 or less adds
// nothing. One call takes at most 2^31 - 1 bytes.
void SHA256Add(DigestContext& context, const void* data, std::int32_t length);

// Finishes the message; when bitCount is 1 to 7 the top bitCount bits of
// `bits` end it, otherwise it ends on a whole byte and `bits` is ignored.
// Writes the eight state words to `digest` bytes 0..31 (the 32-byte digest)
// and leaves bytes 32..63 as they were.
void SHA256FinishBits(DigestContext& context, DigestBuffer& digest, std::uint8_t bits, std::int32_t bitCount);

// SHA256FinishBits(context, digest, 0, 0).
void SHA256Finish(DigestContext& context, DigestBuffer& digest);

// SHA-256's constant descriptor for the algorithm registry: identifier 5, name
// "SHA256", 64-byte blocks, 32-byte digest.
extern const HashDescriptor SHA256Descriptor;
