#pragma once

// SHA-1 (FIPS 180-4), computed incrementally on a caller-owned DigestContext.
//
// Order of calls: SHA1Start, any number of SHA1Add, then one SHA1Finish or
// SHA1FinishBits. Every finish leaves the context all zero; start it again
// before the next digest. The context uses State words 0..4, BitCount words 0
// and 1 (a 64-bit count of message bits) and PendingBlock bytes 0..63; the rest
// stays zero. No function allocates, reports errors or checks its arguments;
// separate contexts may be used from different threads.

#include "hash.h"

#include <cstdint>

// Zeroes the whole context, then sets the initial hash value H0..H4.
void SHA1Start(DigestContext& context);

// Adds `length` bytes at `data` (any alignment). A length of 0 or less adds
// nothing. One call takes at most 2^31 - 1 bytes.
void SHA1Add(DigestContext& context, const void* data, std::int32_t length);

// Finishes the message; when bitCount is 1 to 7 the top bitCount bits of
// `bits` end it, otherwise it ends on a whole byte and `bits` is ignored.
// Writes all 64 bytes of `digest`: the 20-byte digest, then zeros.
void SHA1FinishBits(DigestContext& context, DigestBuffer& digest, std::uint8_t bits, std::int32_t bitCount);

// SHA1FinishBits(context, digest, 0, 0).
void SHA1Finish(DigestContext& context, DigestBuffer& digest);

// SHA-1's constant descriptor for the algorithm registry: identifier 3, name
// "SHA1", 64-byte blocks, 20-byte digest.
extern const HashDescriptor SHA1Descriptor;
