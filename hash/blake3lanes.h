#pragma once

// Many BLAKE3 inputs of the same number of whole blocks at once: the chunks
// of one add, or the pairs of chaining values of one level of the tree. Each
// input is compressed block after block into its chaining value; inputs run
// side by side in the lanes of vector registers, 4 (SSE4.1), 8 (AVX2) or 16
// (AVX-512) at a time, and one at a time on the portable function. The
// widest function this processor runs is chosen once, at start-up
// (blockfunctions.h).

#include "blockfunctions.h"

#include <cstddef>
#include <cstdint>

struct BLAKE3Inputs {
    const std::uint8_t* Data;   // the first input; each next one `Blocks` * 64 bytes further on
    std::size_t Blocks;         // whole 64-byte blocks per input, 1 or more
    const std::uint32_t* Key;   // the eight key words every input starts from
    std::uint64_t Counter;      // the first input's counter
    bool CountInputs;           // whether input i takes Counter + i (chunks) or Counter (parents)
    std::uint32_t Flags;        // on every block
    std::uint32_t FlagsFirst;   // on each input's first block too
    std::uint32_t FlagsLast;    // on each input's last block too
};

// A lane function: the chaining values of exactly Width inputs into
// `cvs` (eight words per input, input after input).
struct BLAKE3LaneFunction {
    std::size_t Width;
    void (*Run)(const BLAKE3Inputs& inputs, std::uint32_t* cvs);
    const char* Name;
};

// The chaining values of `count` inputs into `cvs`, on the lane function in
// use and, for the inputs that do not fill its lanes, the narrower ones.
void BLAKE3HashMany(const BLAKE3Inputs& inputs, std::size_t count, std::uint32_t* cvs);

// The portable function, one input at a time.
void BLAKE3HashOne(const BLAKE3Inputs& inputs, std::uint32_t* cvs);

// The name of the lane function in use: "portable", "SSE4.1", "AVX2" or
// "AVX-512".
const char* BLAKE3BlockFunctionName();
