#pragma once

// The Keccak-f[1600] permutations SHA-3 can run on, and the choice between
// them. The portable one (sha3.cpp) follows FIPS 202 step by step; the
// unrolled one (keccakunrolled.cpp) runs the rounds on named lanes, the same
// code built once more for BMI1 and BMI2 where x86-64 processors have them;
// on x86-64 with AVX-512 one more keeps each row of five lanes in a vector
// register, where rotations of every lane by its own count (vprolvq) and the
// three-input logic of chi (vpternlogq) take one instruction each.

#include "blockfunctions.h"

#include <array>
#include <cstddef>
#include <cstdint>

using KeccakRun = void (*)(std::uint64_t lanes[25]);

// XORs each of `count` blocks of `rateLanes` little-endian lanes into the
// first lanes of the state and permutes after each: the whole blocks of one
// SHA3Add, the state kept where the permutation holds it from one block to
// the next.
using KeccakAbsorb = void (*)(std::uint64_t lanes[25], const std::uint8_t* blocks, std::size_t count,
                              std::uint32_t rateLanes);

struct KeccakFunction {
    KeccakRun run;
    KeccakAbsorb absorb;
    const char* name;
};

// iota's 24 round constants.
const std::array<std::uint64_t, 24>& KeccakRoundConstants();

// The portable permutation's absorption, block by block.
void KeccakAbsorbPortable(std::uint64_t lanes[25], const std::uint8_t* blocks, std::size_t count,
                          std::uint32_t rateLanes);

// The permutation unrolled, two rounds per turn, and its absorption.
void KeccakPermuteUnrolled(std::uint64_t lanes[25]);
void KeccakAbsorbUnrolled(std::uint64_t lanes[25], const std::uint8_t* blocks, std::size_t count,
                          std::uint32_t rateLanes);
