#pragma once

// MD5 of several independent messages at once: each 32-bit lane of a vector
// register holds one message's A, B, C or D, so one core runs as many MD5
// streams side by side as its registers have lanes, times the groups of
// registers it interleaves. A single stream is bound by the chain of its
// steps (md5.cpp); independent streams fill the units that chain leaves idle.
//
// A caller keeps one message per lane: it starts the lane, feeds it whole
// 64-byte blocks with MD5LanesRun (all lanes of a run take the same number),
// starts the lane again with the next message when one runs out, and
// finishes each message's tail with the single-stream MD5 on the record
// MD5LaneToContext gives.
//
// Which lane function runs is chosen once at start-up, with the block
// functions (ChooseBlockFunctions in blockfunctions.h, called by
// StartHashUnits): the widest this processor runs. Like that choice, it is
// changed only while no run is under way.

#include "hash.h"

#include <cstddef>
#include <cstdint>

// The most lanes any lane function runs at once.
inline constexpr std::size_t MD5MaxLanes = 64;

// A, B, C and D of every lane, one column per lane.
struct MD5LaneStates {
    alignas(64) std::uint32_t A[MD5MaxLanes];
    alignas(64) std::uint32_t B[MD5MaxLanes];
    alignas(64) std::uint32_t C[MD5MaxLanes];
    alignas(64) std::uint32_t D[MD5MaxLanes];
};

enum class MD5LaneFunction {
    Portable, // the single-stream block function, one lane after the other
    SSE2,     // 4 lanes a group (x86-64)
    AVX2,     // 8 lanes a group (x86-64 with AVX2)
    AVX512,   // 16 lanes a group (x86-64 with AVX-512 F, BW and VL)
};

// Whether `f` is built into this program and this processor and operating
// system can run it. Portable always can.
bool MD5LaneFunctionAvailable(MD5LaneFunction f);

// Runs `f` from now on; it must be available. For tests and benchmarks.
void ChooseMD5LaneFunction(MD5LaneFunction f);

MD5LaneFunction ChosenMD5LaneFunction();

// The chosen function's name: "portable", "SSE2", "AVX2" or "AVX-512".
const char* MD5LaneFunctionName();

// Lanes in one group of vector registers: 1, 4, 8 or 16.
std::size_t MD5LaneGroupWidth();

// The most lanes one run takes: the groups it interleaves times their width.
// Portable 1, SSE2 12, AVX2 32, AVX-512 64.
std::size_t MD5LaneCount();

// Puts MD5's initial state into lane `lane` (below MD5MaxLanes).
void MD5LaneStart(MD5LaneStates& states, std::size_t lane);

// Compresses `blocks` consecutive 64-byte blocks into each lane 0 to
// lanes - 1, lane i's first block at data[i] (any alignment; lanes may share
// or overlap buffers). 1 <= lanes <= MD5LaneCount(); blocks may be 0. It runs
// as few groups as cover `lanes` and never reads data[i] for i >= lanes; the
// states of the lanes from `lanes` to the end of the last group it runs
// change to no purpose.
void MD5LanesRun(MD5LaneStates& states, const std::uint8_t* const* data, std::size_t lanes, std::size_t blocks);

// Lane `lane` as the record of MD5Start followed by MD5Add of `bytes` bytes
// (a multiple of 64), so that MD5Add and the finishes go on from there: its
// State, BitCount and PendingCount (0) are the ones MD5Add leaves. The rest of
// the record is zero; PendingBlock, whose bytes beyond PendingCount nothing
// reads, differs from MD5Add's, which keeps a block it has already taken.
void MD5LaneToContext(const MD5LaneStates& states, std::size_t lane, std::uint64_t bytes, DigestContext& context);

