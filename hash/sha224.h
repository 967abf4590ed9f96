#pragma once

// SHA-224 (FIPS 180-4): SHA-256 started from another initial value, of which
// the first 28 bytes are the digest. Only the start is SHA-224's own; adding
// and finishing are SHA-256's operations, so a context started here may as
// well be fed and finished through sha256.h with the same result.

#include "hash.h"

#include <cstdint>

// Zeroes the whole context, then sets the SHA-224 initial hash value H0..H7.
void SHA224Start(DigestContext& context);

// SHA256Add.
void SHA224Add(DigestContext& context, const void* data, std::int32_t length);

// SHA256FinishBits: `digest` bytes 0..27 are the SHA-224 digest, bytes 28..31
// hold the eighth state word, bytes 32..63 are left as they were.
void SHA224FinishBits(DigestContext& context, DigestBuffer& digest, std::uint8_t bits, std::int32_t bitCount);

// SHA256Finish, with the digest area as for SHA224FinishBits.
void SHA224Finish(DigestContext& context, DigestBuffer& digest);

// SHA-224's constant descriptor for the algorithm registry: identifier 4, name
// "SHA224", 64-byte blocks, 28-byte digest.
extern const HashDescriptor SHA224Descriptor;
