#pragma once

// SHA-256 (and SHA-224) of several independent messages at once: each 32-bit
// lane of a vector register holds one message's working variable, so one core
// runs as many SHA-256 streams side by side as its registers have lanes. A
// single stream issues its rounds one after the other on the integer units;
// the lanes do every step of the round for 4, 8 or 16 messages in one
// instruction.
//
// A caller keeps one message per lane, as with the MD5 lanes (md5lanes.h):
// it starts the lane from a started record (SHA256Start or SHA224Start),
// feeds it whole 64-byte blocks with SHA256LanesRun (all lanes of a run take
// the same number), starts the lane again with the next message when one runs
// out, and finishes each message's tail with the single-stream functions on
// the record SHA256LaneToContext gives.
//
// Which lane function runs is chosen once at start-up, with the block
// functions (ChooseBlockFunctions in blockfunctions.h, called by
// StartHashUnits): the widest this processor runs. Like that choice, it is
// changed only while no run is under way.

#include "hash.h"

#include <cstddef>
#include <cstdint>

// The most lanes any lane function runs at once.
inline constexpr std::size_t SHA256MaxLanes = 16;

// The eight chaining words of every lane, one column per lane.
struct SHA256LaneStates {
    alignas(64) std::uint32_t H[8][SHA256MaxLanes];
};

enum class SHA256LaneFunction {
    Portable, // the single-stream block function, one lane after the other
    SSE2,     // 4 lanes (x86-64)
    AVX2,     // 8 lanes (x86-64 with AVX2)
    AVX512,   // 16 lanes (x86-64 with AVX-512 F)
};

// Whether `f` is built into this program and this processor and operating
// system can run it. Portable always can.
bool SHA256LaneFunctionAvailable(SHA256LaneFunction f);

// Runs `f` from now on; it must be available. For tests and benchmarks.
void ChooseSHA256LaneFunction(SHA256LaneFunction f);

SHA256LaneFunction ChosenSHA256LaneFunction();

// The chosen function's name: "portable", "SSE2", "AVX2" or "AVX-512".
const char* SHA256LaneFunctionName();

// The most lanes one run takes: 1, 4, 8 or 16.
std::size_t SHA256LaneCount();

// Puts the chaining state of `started`, a record right after SHA256Start or
// SHA224Start, into lane `lane` (below SHA256MaxLanes).
void SHA256LaneStart(SHA256LaneStates& states, std::size_t lane, const DigestContext& started);

// Compresses `blocks` consecutive 64-byte blocks into each lane 0 to
// lanes - 1, lane i's first block at data[i] (any alignment; lanes may share
// or overlap buffers). 1 <= lanes <= SHA256LaneCount(); blocks may be 0. It
// never reads data[i] for i >= lanes; the states of the lanes from `lanes` on
// change to no purpose.
void SHA256LanesRun(SHA256LaneStates& states, const std::uint8_t* const* data, std::size_t lanes, std::size_t blocks);

// Lane `lane` as the record of the start followed by an add of `bytes` bytes
// (a multiple of 64), so that the add and the finishes of SHA-256 or SHA-224
// go on from there: its State, BitCount and PendingCount (0) are the ones the
// add leaves. The rest of the record is zero; PendingBlock, whose bytes
// beyond PendingCount nothing reads, differs from the add's, which keeps a
// block it has already taken.
void SHA256LaneToContext(const SHA256LaneStates& states, std::size_t lane, std::uint64_t bytes,
                         DigestContext& context);
