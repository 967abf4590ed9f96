#pragma once

// The Keccak-f[1600] permutations SHA-3 can run on, and the choice between
// them. The portable one (sha3.cpp) follows FIPS 202 step by step; the
// unrolled one keeps the 25 lanes in variables; on x86-64 with AVX-512 one
// more keeps each row of five lanes in a vector register, where rotations of
// every lane by its own count (vprolvq) and the three-input logic of chi
// (vpternlogq) take one instruction each.

#include "blockfunctions.h"

#include <array>
#include <cstdint>

using KeccakRun = void (*)(std::uint64_t lanes[25]);

struct KeccakFunction {
    KeccakRun run;
    const char* name;
};

// iota's 24 round constants.
const std::array<std::uint64_t, 24>& KeccakRoundConstants();

// The permutation of 25 lanes in variables, two rounds per turn.
void KeccakPermuteUnrolled(std::uint64_t lanes[25]);
