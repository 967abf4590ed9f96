// The portable SHA-256 lane function, the reference the others are tested
// against, and the choice of the lane function that runs.

#include "sha256lanes.h"

#include "blockfunctions.h"
#include "sha256.h"
#include "sha256lanekernel.h"
#include "x86blocks.h"

#include <algorithm>
#include <cstring>

namespace {

// The single-stream add on each lane's column in turn, on the block function
// chosen for SHA-256. It runs one lane: more would not be faster.
void PortableRun(SHA256LaneStates& states, const std::uint8_t* const* data, std::size_t lanes, std::size_t blocks)
{
    // One add takes fewer than 2^31 bytes.
    constexpr std::size_t BlocksPerAdd = std::size_t{1} << 24;
    for (std::size_t lane = 0; lane < lanes; ++lane) {
        DigestContext context{};
        for (int k = 0; k < 8; ++k)
            context.State[k] = states.H[k][lane];
        for (std::size_t done = 0; done < blocks;) {
            const std::size_t run = std::min(blocks - done, BlocksPerAdd);
            SHA256Add(context, data[lane] + 64 * done, static_cast<std::int32_t>(64 * run));
            done += run;
        }
        for (int k = 0; k < 8; ++k)
            states.H[k][lane] = context.State[k];
    }
}

constexpr SHA256LaneKernel Portable{SHA256LaneFunction::Portable, PortableRun, 1, "portable"};

// Set by ChooseBlockFunctions at start-up and by ChooseSHA256LaneFunction.
SHA256LaneKernel chosen = Portable;

// The kernel of `f` when it is built here, else null.
const SHA256LaneKernel* Kernel(SHA256LaneFunction f)
{
    switch (f) {
    case SHA256LaneFunction::Portable:
        return &Portable;
#if X86_BLOCK_FUNCTIONS
    case SHA256LaneFunction::SSE2:
        return &SHA256LanesSse2;
#endif
#if X86_AVX2_BLOCK_FUNCTION
    case SHA256LaneFunction::AVX2:
        return &SHA256LanesAvx2;
#endif
#if X86_AVX512_LANE_FUNCTION
    case SHA256LaneFunction::AVX512:
        return &SHA256LanesAvx512;
#endif
    default:
        return nullptr;
    }
}

} // namespace

bool SHA256LaneFunctionAvailable(SHA256LaneFunction f)
{
    if (Kernel(f) == nullptr)
        return false;
    switch (f) {
#if X86_AVX2_BLOCK_FUNCTION
    case SHA256LaneFunction::AVX2:
        return ProcessorHasAvx2();
#endif
#if X86_AVX512_LANE_FUNCTION
    case SHA256LaneFunction::AVX512:
        return ProcessorHasAvx512();
#endif
    default:
        return true; // portable, and SSE2, which every x86-64 processor has
    }
}

void ChooseSHA256LaneFunction(SHA256LaneFunction f)
{
    chosen = *Kernel(f);
}

void ChooseSHA256LaneFunctions(BlockFunctions choice)
{
    // Each lane function with the instructions the choice allows (SSE2 with
    // SSSE3's), the widest this processor runs last.
    struct Allowed {
        SHA256LaneFunction function;
        BlockFunctions from;
    };
    chosen = Portable;
    for (Allowed a : {Allowed{SHA256LaneFunction::SSE2, BlockFunctions::SSSE3},
                      Allowed{SHA256LaneFunction::AVX2, BlockFunctions::AVX2},
                      Allowed{SHA256LaneFunction::AVX512, BlockFunctions::AVX512}})
        if (choice >= a.from && SHA256LaneFunctionAvailable(a.function))
            chosen = *Kernel(a.function);
}

SHA256LaneFunction ChosenSHA256LaneFunction()
{
    return chosen.function;
}

const char* SHA256LaneFunctionName()
{
    return chosen.name;
}

std::size_t SHA256LaneCount()
{
    return chosen.width;
}

void SHA256LaneStart(SHA256LaneStates& states, std::size_t lane, const DigestContext& started)
{
    for (int k = 0; k < 8; ++k)
        states.H[k][lane] = started.State[k];
}

void SHA256LanesRun(SHA256LaneStates& states, const std::uint8_t* const* data, std::size_t lanes, std::size_t blocks)
{
    chosen.run(states, data, lanes, blocks);
}

void SHA256LaneToContext(const SHA256LaneStates& states, std::size_t lane, std::uint64_t bytes,
                         DigestContext& context)
{
    context = DigestContext{};
    for (int k = 0; k < 8; ++k)
        context.State[k] = states.H[k][lane];
    // The add counts bits modulo 2^64, low word first.
    const std::uint64_t bits = bytes << 3;
    context.BitCount[0] = static_cast<std::uint32_t>(bits);
    context.BitCount[1] = static_cast<std::uint32_t>(bits >> 32);
}
