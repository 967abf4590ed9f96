#pragma once

// The block functions and MD5 lane functions that run on instructions only
// some x86-64 processors have, and the checks of whether this processor has
// them. They are built
// only for x86-64 with a compiler that offers the instructions as intrinsics
// (GCC and clang, MinGW included); everywhere else only the portable
// functions exist and X86_BLOCK_FUNCTIONS is 0.

#include "blake3lanes.h"
#include "hash.h"
#include "md5lanekernel.h"
#include "sha256lanekernel.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__)) && __has_include(<immintrin.h>)
#define X86_BLOCK_FUNCTIONS 1
#else
#define X86_BLOCK_FUNCTIONS 0
#endif

// The functions on AVX2 and AVX-512. GCC for 64-bit Windows keeps the stack
// aligned to 16 bytes only, yet moves 32- and 64-byte values to and from it
// with instructions that fault unless they are aligned to their size; there
// the build has the assembler write every aligned vector move of these files
// as its unaligned form, which never faults and is as fast on aligned data
// (hash/CMakeLists.txt).
#define X86_AVX2_BLOCK_FUNCTION X86_BLOCK_FUNCTIONS
#define X86_AVX512_LANE_FUNCTION X86_BLOCK_FUNCTIONS

#if X86_BLOCK_FUNCTIONS

// The SHA instructions (with SSE4.1, which every processor that has them also
// has): SHA1BlocksShaNi and SHA256BlocksShaNi may run.
bool ProcessorHasShaNi();

// The record a BlockRun leaves holds the last of its blocks in PendingBlock,
// each copy there replacing the one before: the functions that read their
// blocks where they lie copy only that one. `count` is 1 or more.
template <std::size_t BlockLength>
void LeaveLastBlockPending(DigestContext& context, const std::uint8_t* blocks, std::size_t count)
{
    const std::uint8_t* last = blocks + BlockLength * (count - 1);
    if (last != context.PendingBlock)
        std::memcpy(context.PendingBlock, last, BlockLength);
}

// SSSE3: SHA1BlocksSsse3, SHA256BlocksSsse3 and SHA512BlocksSsse3 may run.
bool ProcessorHasSsse3();

// BlockRuns (hash.h) that leave the same record as the portable ones.
void SHA1BlocksShaNi(DigestContext& context, const std::uint8_t* blocks, std::size_t count);
void SHA256BlocksShaNi(DigestContext& context, const std::uint8_t* blocks, std::size_t count);
void SHA1BlocksSsse3(DigestContext& context, const std::uint8_t* blocks, std::size_t count);
void SHA256BlocksSsse3(DigestContext& context, const std::uint8_t* blocks, std::size_t count);
void SHA512BlocksSsse3(DigestContext& context, const std::uint8_t* blocks, std::size_t count);

// SSE2, which every x86-64 processor has.
extern const MD5LaneKernel MD5LanesSse2;
extern const SHA256LaneKernel SHA256LanesSse2;

// Carry-less multiplication with SSE4.1: CRC32Pclmul may run.
bool ProcessorHasPclmul();

// CRC-32 register runs (crc32.h) that fold with carry-less products.
std::uint32_t CRC32Pclmul(std::uint32_t reg, const std::uint8_t* data, std::size_t length);

// XXH3 stripe runs (xxh3.h) on two, four and eight 64-bit lanes.
void XXH3StripesSse2(std::uint64_t* accumulators, const std::uint8_t* input, std::size_t stripes,
                     std::uint32_t& stripeInBlock);

// SSE4.1 (with SSSE3, which every processor that has it also has):
// BLAKE3LanesSse41 may run.
bool ProcessorHasSse41();

extern const BLAKE3LaneFunction BLAKE3LanesSse41;

#endif

#if X86_AVX2_BLOCK_FUNCTION

// AVX2 and BMI2, usable by the operating system: SHA256BlocksAvx2,
// SHA512BlocksAvx2 and MD5LanesAvx2 may run, and SHA1BlocksAvx2 where the
// processor also reports BMI1.
bool ProcessorHasAvx2();

void SHA1BlocksAvx2(DigestContext& context, const std::uint8_t* blocks, std::size_t count);
void SHA256BlocksAvx2(DigestContext& context, const std::uint8_t* blocks, std::size_t count);
void SHA512BlocksAvx2(DigestContext& context, const std::uint8_t* blocks, std::size_t count);
void BLAKE2bCompressAvx2(std::uint64_t h[8], const std::uint8_t* block, const std::uint64_t t[2], bool last);
void BLAKE2bRunAvx2(std::uint64_t h[8], const std::uint8_t* blocks, std::size_t count, std::uint64_t t[2]);
extern const BLAKE3LaneFunction BLAKE3LanesAvx2;
// Keccak-f[1600] on BMI1 and BMI2: may run where ProcessorHasAvx2 and the
// processor reports BMI1.
void KeccakPermuteBmi(std::uint64_t lanes[25]);
void KeccakAbsorbBmi(std::uint64_t lanes[25], const std::uint8_t* blocks, std::size_t count, std::uint32_t rateLanes);
extern const MD5LaneKernel MD5LanesAvx2;
extern const SHA256LaneKernel SHA256LanesAvx2;
void XXH3StripesAvx2(std::uint64_t* accumulators, const std::uint8_t* input, std::size_t stripes,
                     std::uint32_t& stripeInBlock);

// Carry-less multiplication of 256-bit registers, with AVX2 (processors
// without AVX-512 have it too): CRC32VpclmulAvx2 may run.
bool ProcessorHasVpclmulAvx2();

std::uint32_t CRC32VpclmulAvx2(std::uint32_t reg, const std::uint8_t* data, std::size_t length);

#endif

#if X86_AVX512_LANE_FUNCTION

// AVX-512 F, usable by the operating system: MD5LanesAvx512,
// SHA256LanesAvx512, BLAKE3LanesAvx512 and the Keccak functions below may
// run.
bool ProcessorHasAvx512();

extern const MD5LaneKernel MD5LanesAvx512;
extern const SHA256LaneKernel SHA256LanesAvx512;
extern const BLAKE3LaneFunction BLAKE3LanesAvx512;

// Keccak-f[1600] with the state in five 512-bit registers, on AVX-512 F.
void KeccakPermuteAvx512(std::uint64_t lanes[25]);
void KeccakAbsorbAvx512(std::uint64_t lanes[25], const std::uint8_t* blocks, std::size_t count,
                        std::uint32_t rateLanes);

// AVX-512 F and VL, usable by the operating system: the functions on
// AVX-512's instructions for 256-bit registers may run.
bool ProcessorHasAvx512VL();

void BLAKE2bCompressAvx512(std::uint64_t h[8], const std::uint8_t* block, const std::uint64_t t[2], bool last);
void BLAKE2bRunAvx512(std::uint64_t h[8], const std::uint8_t* blocks, std::size_t count, std::uint64_t t[2]);

// Carry-less multiplication of 512-bit registers, with AVX-512 F and BW:
// CRC32Vpclmul may run.
bool ProcessorHasVpclmul();

std::uint32_t CRC32Vpclmul(std::uint32_t reg, const std::uint8_t* data, std::size_t length);
void XXH3StripesAvx512(std::uint64_t* accumulators, const std::uint8_t* input, std::size_t stripes,
                       std::uint32_t& stripeInBlock);

#endif
