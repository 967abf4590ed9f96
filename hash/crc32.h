#pragma once

// CRC-32 as zip, PNG, Ethernet and SFV files compute it: the polynomial
// 0x04C11DB7, reflected, starting from all ones and inverted at the end
// ("123456789" gives 0xCBF43926). Computed incrementally on a caller-owned
// DigestContext, of which it uses State[0] only.
//
// Order of calls: CRC32Start, any number of CRC32Add, then CRC32Finish, which
// leaves the context all zero. A CRC defines no message of a bit length, so
// there is no finish after extra bits. No function allocates, reports errors
// or checks its arguments; separate contexts may be used from different
// threads.
//
// The work is done by one of several functions on the running register: a
// table-driven one that runs everywhere, and on x86-64 ones that fold the
// message with carry-less multiplication (PCLMULQDQ on 16 bytes at a time,
// VPCLMULQDQ with AVX-512 on 64). StartHashUnits picks the fastest the
// processor runs (blockfunctions.h); all of them give the same register.

#include "hash.h"

#include <cstddef>
#include <cstdint>
#include <span>

inline constexpr std::uint16_t CRC32DigestLength = 4;

// Zeroes the whole context, then sets the register to all ones.
void CRC32Start(DigestContext& context);

// Adds `length` bytes at `data` (any alignment, any length, 0 too).
void CRC32Add(DigestContext& context, const void* data, std::size_t length);

// Writes the CRC into digest bytes 0 to 3, most significant byte first, as
// SFV files and cksfv show it, and zeroes the context.
void CRC32Finish(DigestContext& context, DigestBuffer& digest);

// The CRC of the message in the context so far, as a number.
std::uint32_t CRC32Value(const DigestContext& context);

// One way of advancing the register (all ones at the start, not inverted)
// over `length` bytes.
using CRC32Run = std::uint32_t (*)(std::uint32_t reg, const std::uint8_t* data, std::size_t length);

struct CRC32Function {
    CRC32Run run;
    const char* name;         // "portable", "PCLMULQDQ", "VPCLMULQDQ"
    bool (*available)();      // whether this processor runs it
};

// Every function this build has, the portable one first.
std::span<const CRC32Function> CRC32Functions();

// CRC32Add advances the register with `function` from now on; for tests and
// benchmarks, while no CRC runs. StartHashUnits sets the fastest.
void UseCRC32Function(const CRC32Function& function);

// The part of ChooseBlockFunctions (blockfunctions.h) for CRC-32.
void ChooseCRC32Function(bool fastest);
const char* CRC32FunctionName();
