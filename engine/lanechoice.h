#pragma once

// Whether the engine digests many files of an algorithm side by side in the
// lanes of vector registers, and how many a run takes. MD5's lanes always
// beat its single stream, which no vector instruction speeds up. SHA-256's
// (and SHA-224's) lanes beat its single stream on most processors, but on
// one with the SHA instructions the single stream may be as fast: that is
// decided by measuring both, once per pair of chosen functions, on first use
// (a few milliseconds), never by a guess.

#include "hash/hash.h"

#include <cstddef>
#include <string>

// The lanes one run of the algorithm's lane function takes when the engine
// should use them; 0 when one stream per core is as fast or faster, or the
// algorithm has no lanes.
std::size_t EngineLaneCount(HashAlgorithmId id);

// Lanes in one group of the vector registers of that lane function: 1 when
// EngineLaneCount is 0.
std::size_t EngineLaneGroupWidth(HashAlgorithmId id);

// The fewest files a run of lanes must hold to beat the single stream:
// LeastLanesWorthARun (filereader.h) for MD5; for SHA-256 as many as make
// the lanes' measured speed times the share of lanes in use exceed the
// single stream's.
std::size_t EngineLeastLanesWorthARun(HashAlgorithmId id);

// What the engine picked for the algorithm and why, for benchmarks and logs:
// "lanes AVX-512 x16: 1450 MB/s against one stream AVX2: 290 MB/s".
std::string EngineLaneChoiceText(HashAlgorithmId id);
