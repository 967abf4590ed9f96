#pragma once

// SHA-512 (FIPS 180-4), computed incrementally on a caller-owned DigestContext.
// SHA-384 (sha384.h) runs on these same operations from its own initial value.
//
// Order of calls: SHA512Start, any number of SHA512Add, then one SHA512Finish
// or SHA512FinishBits. Every finish leaves the context all zero; start it again
// before the next digest. The context is used whole: State holds the eight
// 64-bit chaining values, value k in words 2k (low half) and 2k + 1 (high
// half); BitCount is a 128-bit count of message bits, word 0 least
// significant; PendingBlock holds up to 127 bytes of the current 128-byte
// block. No function allocates, reports errors or checks its arguments;
// separate contexts may be used from different threads.

#include "hash.h"

#include <cstdint>

// Zeroes the whole context, then sets the initial hash value H0..H7.
void SHA512Start(DigestContext& context);

// Adds `length` bytes at `data` (any alignment). A length of 0 or less adds
// nothing. One call takes at most 2^31 - 1 bytes.
void SHA512Add(DigestContext& context, const void* data, std::int32_t length);

// Finishes the message; when bitCount is 1 to 7 the top bitCount bits of
// `bits` end it, otherwise it ends on a whole byte and `bits` is ignored.
// Writes all 64 bytes of `digest`: the eight chaining values, big-endian.
void SHA512FinishBits(DigestContext& context, DigestBuffer& digest, std::uint8_t bits, std::int32_t bitCount);

// SHA512FinishBits(context, digest, 0, 0).
void SHA512Finish(DigestContext& context, DigestBuffer& digest);

// Adds amount * 8 (isByteCount set) or amount (isByteCount clear) to the
// 128-bit bit count. Carries run from BitCount word 0 up to word 3, a carry out
// of word 3 is lost. A byte count above 0x0FFFFFFF is taken as a 64-bit
// number; any other amount is its 32-bit pattern (shifted within 32 bits for a
// byte count), so a negative one adds less than 2^32 and never reaches the
// high words on its own. The counting step of SHA512Add and SHA512FinishBits,
// callable on its own so its carries can be checked.
void SHA512AddToCount(DigestContext& context, std::int32_t amount, bool isByteCount);

// SHA-512's constant descriptor for the algorithm registry: identifier 7, name
// "SHA512", 128-byte blocks, 64-byte digest.
extern const HashDescriptor SHA512Descriptor;
