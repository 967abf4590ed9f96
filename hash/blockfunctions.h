#pragma once

// Which block function each algorithm compresses with. Every algorithm has its
// portable one, plain C++ and the reference; on x86-64, SHA-1 and SHA-256
// also have one on the SHA instructions and SHA-512 (with SHA-384) one with an
// AVX2 message schedule; BLAKE2b has one with vector rotations on AVX2 and
// AVX-512, BLAKE3 runs many chunks side by side in vector lanes (SSE4.1, AVX2,
// AVX-512), and SHA-3 has an unrolled permutation beside the reference one.
// MD5 has the portable one only: a single MD5 stream is
// bound by the chain of its steps, which no vector instruction shortens. Many
// MD5 streams at once run in the lanes of vector registers instead
// (md5lanes.h): the choice here also picks that lane function, the portable
// one or the widest this processor runs (SSE2, AVX2 or AVX-512).
//
// The choice is made once, by StartHashUnits, from what the processor
// reports; nothing is decided per call. Tests and benchmarks choose again to
// run the portable functions on a processor that has the others. Like the
// registry, the choice is set only while no digest runs.

#include "hash.h"

enum class BlockFunctions {
    Portable, // the portable function for every algorithm
    Fastest,  // per algorithm, the fastest function this processor can run
};

// Sets the block function of every algorithm, the MD5 lane function and
// those of CRC-32 and XXH3.
void ChooseBlockFunctions(BlockFunctions choice);

// The name of the block function algorithm `id` (a catalogue id) compresses
// with now: "portable", "SHA-NI", "AVX2", ..., and for CRC32 and XXH3 their
// functions' names (crc32.h, xxh3.h); an empty text for an id
// without algorithm.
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
void ChooseBLAKE2bBlockFunction(BlockFunctions choice);
void ChooseBLAKE3LaneFunctions(BlockFunctions choice);
void ChooseSHA3BlockFunction(BlockFunctions choice);
const char* SHA1BlockFunctionName();
const char* SHA256BlockFunctionName();
const char* SHA512BlockFunctionName();
const char* BLAKE2bBlockFunctionName();
const char* BLAKE3BlockFunctionName();
const char* SHA3BlockFunctionName();
