#pragma once

// XXH3, the 64-bit and the 128-bit hash, with seed 0 and the default secret:
// fast non-cryptographic checksums that find changed data, not tampered
// data. Computed incrementally on a caller-owned XXH3State.
//
// Order of calls: XXH3Start, any number of XXH3Add, then one XXH3Finish64 or
// XXH3Finish128, which leave the record all zero. XXH3 defines no message of
// a bit length, so there is no finish after extra bits. No function
// allocates, reports errors or checks its arguments; separate records may be
// used from different threads.
//
// Inputs above 240 bytes run through eight 64-bit accumulators, 64 bytes (a
// stripe) at a time; that loop runs on one of several functions (portable,
// SSE2, AVX2, AVX-512), chosen at start-up by StartHashUnits as the fastest
// this processor runs (blockfunctions.h). All give the same accumulators.

#include "hash.h"

#include <cstddef>
#include <cstdint>
#include <span>

inline constexpr std::uint16_t XXH3_64DigestLength = 8;
inline constexpr std::uint16_t XXH3_128DigestLength = 16;

struct XXH3State {
    alignas(64) std::uint64_t Accumulators[8];
    // The 64 bytes before the pending input (the last stripe of a message
    // may reach back into them), then up to 256 pending bytes. Inputs of up
    // to 240 bytes stay here whole.
    alignas(64) std::uint8_t Bytes[64 + 256];
    std::uint64_t TotalLength;
    std::uint32_t Pending;       // bytes pending after the first 64 of Bytes
    std::uint32_t StripeInBlock; // stripes of the current block done
};

// Zeroes the whole record, then sets the accumulators' initial values.
void XXH3Start(XXH3State& state);

// Adds `length` bytes at `data` (any alignment, any length, 0 too).
void XXH3Add(XXH3State& state, const void* data, std::size_t length);

// Write the hash into the first 8 (16) bytes of `digest` in the order xxhsum
// prints it: most significant byte first; of the 128-bit hash its high half
// first. They zero the record.
void XXH3Finish64(XXH3State& state, DigestBuffer& digest);
void XXH3Finish128(XXH3State& state, DigestBuffer& digest);

// One way of running `stripes` whole stripes at `input` into the eight
// accumulators, `stripeInBlock` of the current block done before and after;
// a block's sixteenth stripe is followed by the scramble.
using XXH3StripeRun = void (*)(std::uint64_t* accumulators, const std::uint8_t* input, std::size_t stripes,
                               std::uint32_t& stripeInBlock);

struct XXH3Function {
    XXH3StripeRun run;
    const char* name;    // "portable", "SSE2", "AVX2", "AVX-512"
    bool (*available)(); // whether this processor runs it
};

// Every function this build has, the portable one first, faster ones later.
std::span<const XXH3Function> XXH3Functions();

// XXH3Add and the finishes run stripes with `function` from now on; for
// tests and benchmarks, while no hash runs. StartHashUnits sets the fastest.
void UseXXH3Function(const XXH3Function& function);

// The part of ChooseBlockFunctions (blockfunctions.h) for XXH3.
void ChooseXXH3Function(bool fastest);
const char* XXH3FunctionName();
