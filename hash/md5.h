#pragma once

// MD5 (RFC 1321), computed incrementally on a caller-owned DigestContext.
//
// Order of calls: MD5Start, any number of MD5Add / MD5Add16 in any mix, then
// exactly one finish. Every finish leaves the context all zero; start it again
// before the next digest. No function allocates, reports errors or checks its
// arguments; separate contexts may be used from different threads.

#include "hash.h"

#include <array>
#include <cstdint>

// Zeroes the whole context, then sets the four initial words A, B, C, D.
void MD5Start(DigestContext& context);

// Adds `length` bytes at `data` (any alignment). A length of 0 or less adds
// nothing. One call takes at most 2^31 - 1 bytes.
void MD5Add(DigestContext& context, const void* data, std::int32_t length);

// MD5Add for a 16-bit count, as the file digest reads in chunks.
void MD5Add16(DigestContext& context, const void* data, std::uint16_t length);

// Finishes the message; when bitCount is 1 to 7 the top bitCount bits of
// `bits` end it, otherwise it ends on a whole byte and `bits` is ignored.
// Writes all 64 bytes of `digest`: the 16-byte digest, then zeros.
void MD5FinishBits(DigestContext& context, DigestBuffer& digest, std::uint8_t bits, std::int32_t bitCount);

// MD5FinishBits(context, digest, 0, 0).
void MD5Finish(DigestContext& context, DigestBuffer& digest);

// Finishes on whole bytes and writes exactly the 16 digest bytes.
void MD5FinishDigest(DigestContext& context, std::array<std::uint8_t, 16>& digest);

// MD5's constant descriptor for the algorithm registry: identifier 1, name
// "MD5", 64-byte blocks, 16-byte digest, MD5Start / MD5Add / MD5Finish /
// MD5FinishBits.
extern const HashDescriptor MD5Descriptor;
