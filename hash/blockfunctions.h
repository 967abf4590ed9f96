#pragma once

// Which block function each algorithm compresses with. Every algorithm has its
// portable one, plain C++ and the reference. On x86-64, SHA-1 and SHA-256
// also have one on the SHA instructions and, for the processors without them,
// ones with the message schedule in vector registers beside scalar rounds
// (SSSE3 one block at a time, AVX2 two); SHA-512 (with SHA-384) has ones with
// an SSSE3 schedule, one block at a time, and an AVX2 one, two blocks at once.
// AVX-512 would shorten these schedules further, but its instructions lower
// the core's clock for all it runs: measured on a Xeon with AVX-512, such
// single streams were 15 to 25 % slower than on AVX2.
// BLAKE2b has one with vector rotations on AVX2 and AVX-512, BLAKE3 runs many
// chunks side by side in vector lanes (SSE4.1, AVX2, AVX-512), and SHA-3 has
// an unrolled permutation beside the reference one, built once more for BMI,
// and one with the state in AVX-512 registers. MD5 has the portable one
// only: a single MD5 stream is bound by the chain of its steps, which no
// vector instruction shortens. Many MD5 or SHA-256 streams at once run in the
// lanes of vector registers instead (md5lanes.h, sha256lanes.h), where
// AVX-512's double width outweighs the clock: the choice here also picks
// those lane functions, the portable ones or the widest this processor runs
// (SSE2, AVX2 or AVX-512).
//
// The choice is made once, by StartHashUnits, from what the processor
// reports; nothing is decided per call. Tests and benchmarks choose again, to
// run every function this processor has, or the ones a processor without the
// SHA instructions or without AVX2 would run. Like the registry, the choice
// is set only while no digest runs.

#include "hash.h"

// Each choice after Portable allows the instructions of the one before it
// and more; each picks, per algorithm, the fastest function on the
// instructions it allows that this processor runs.
enum class BlockFunctions {
    Portable, // the portable function for every algorithm
    SSSE3,    // SSE2, SSSE3, SSE4.1 and PCLMULQDQ
    AVX2,     // also AVX2, BMI1 and BMI2
    AVX512,   // also AVX-512; everything but the SHA instructions
    Fastest,  // everything this processor runs
};

// Every choice, in the order above: tests and benchmarks run each one whose
// functions differ from those of the choice before it.
inline constexpr BlockFunctions EveryBlockFunctionChoice[] = {
    BlockFunctions::Portable, BlockFunctions::SSSE3, BlockFunctions::AVX2, BlockFunctions::AVX512,
    BlockFunctions::Fastest,
};

// Sets the block function of every algorithm, the MD5 and SHA-256 lane
// functions and those of CRC-32 and XXH3.
void ChooseBlockFunctions(BlockFunctions choice);

// The name of the block function algorithm `id` (a catalogue id) compresses
// with now: "portable", "SSSE3", "AVX2", "AVX-512", "SHA-NI", ..., and for
// CRC32 and XXH3 their functions' names (crc32.h, xxh3.h); an empty text for
// an id without algorithm.
const char* BlockFunctionName(HashAlgorithmId id);

// A unit's block function: what compresses, and its name.
struct BlockFunction {
    BlockRun run;
    const char* name;
};

// The units' parts of the two above. SHA-224 compresses with SHA-256's
// function, SHA-384 with SHA-512's.
void ChooseSHA1BlockFunction(BlockFunctions choice);
void ChooseSHA256BlockFunction(BlockFunctions choice);
void ChooseSHA512BlockFunction(BlockFunctions choice);
void ChooseMD5LaneFunctions(BlockFunctions choice);
void ChooseSHA256LaneFunctions(BlockFunctions choice);
void ChooseBLAKE2bBlockFunction(BlockFunctions choice);
void ChooseBLAKE3LaneFunctions(BlockFunctions choice);
void ChooseSHA3BlockFunction(BlockFunctions choice);
const char* SHA1BlockFunctionName();
const char* SHA256BlockFunctionName();
const char* SHA512BlockFunctionName();
const char* BLAKE2bBlockFunctionName();
const char* BLAKE3BlockFunctionName();
const char* SHA3BlockFunctionName();
