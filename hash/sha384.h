#pragma once

// SHA-384 (FIPS 180-4): SHA-512 started from another initial value, of which
// the first 48 bytes are the digest. Only the start is SHA-384's own; adding
// and finishing are SHA-512's operations, so a context started here may as
// well be fed and finished through sha512.h with the same result.

#include "hash.h"

#include <cstdint>

// Zeroes the whole context, then sets the SHA-384 initial hash value H0..H7.
void SHA384Start(DigestContext& context);

// SHA512Add.
void SHA384Add(DigestContext& context, const void* data, std::int32_t length);

// SHA512FinishBits: `digest` bytes 0..47 are the SHA-384 digest, bytes 48..63
// hold the seventh and eighth chaining values.
void SHA384FinishBits(DigestContext& context, DigestBuffer& digest, std::uint8_t bits, std::int32_t bitCount);

// SHA384FinishBits(context, digest, 0, 0).
void SHA384Finish(DigestContext& context, DigestBuffer& digest);

// SHA-384's constant descriptor for the algorithm registry: identifier 6, name
// "SHA384", 128-byte blocks, 48-byte digest.
extern const HashDescriptor SHA384Descriptor;
