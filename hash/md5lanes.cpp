// The portable lane function, the reference the others are tested against,
// and the choice of the lane function that runs.

#include "md5lanes.h"

#include "blockfunctions.h"
#include "md5_constants.h"
#include "md5blocks.h"
#include "md5lanekernel.h"
#include "x86blocks.h"

namespace {

// The single-stream block function on each lane's column in turn. It runs
// one lane: more would not be faster, and a caller keeps one message open
// per lane.
void PortableRun(MD5LaneStates& states, const std::uint8_t* const* data, std::size_t lanes, std::size_t blocks)
{
    for (std::size_t lane = 0; lane < lanes; ++lane) {
        DigestContext context{};
        context.State[0] = states.A[lane];
        context.State[1] = states.B[lane];
        context.State[2] = states.C[lane];
        context.State[3] = states.D[lane];
        if (blocks > 0)
            MD5ProcessBlocks(context, data[lane], blocks);
        states.A[lane] = context.State[0];
        states.B[lane] = context.State[1];
        states.C[lane] = context.State[2];
        states.D[lane] = context.State[3];
    }
}

constexpr MD5LaneKernel Portable{MD5LaneFunction::Portable, PortableRun, 1, 1, "portable"};

// Set by ChooseBlockFunctions at start-up and by ChooseMD5LaneFunction.
MD5LaneKernel chosen = Portable;

// The kernel of `f` when it is built here, else null.
const MD5LaneKernel* Kernel(MD5LaneFunction f)
{
    switch (f) {
    case MD5LaneFunction::Portable:
        return &Portable;
#if X86_BLOCK_FUNCTIONS
    case MD5LaneFunction::SSE2:
        return &MD5LanesSse2;
#endif
#if X86_AVX2_BLOCK_FUNCTION
    case MD5LaneFunction::AVX2:
        return &MD5LanesAvx2;
#endif
#if X86_AVX512_LANE_FUNCTION
    case MD5LaneFunction::AVX512:
        return &MD5LanesAvx512;
#endif
    default:
        return nullptr;
    }
}

} // namespace

bool MD5LaneFunctionAvailable(MD5LaneFunction f)
{
    if (Kernel(f) == nullptr)
        return false;
    switch (f) {
#if X86_AVX2_BLOCK_FUNCTION
    case MD5LaneFunction::AVX2:
        return ProcessorHasAvx2();
#endif
#if X86_AVX512_LANE_FUNCTION
    case MD5LaneFunction::AVX512:
        return ProcessorHasAvx512();
#endif
    default:
        return true; // portable, and SSE2, which every x86-64 processor has
    }
}

void ChooseMD5LaneFunction(MD5LaneFunction f)
{
    chosen = *Kernel(f);
}

void ChooseMD5LaneFunctions(BlockFunctions choice)
{
    // Each lane function with the instructions the choice allows (SSE2 with
    // SSSE3's), the widest this processor runs last.
    struct Allowed {
        MD5LaneFunction function;
        BlockFunctions from;
    };
    chosen = Portable;
    for (Allowed a : {Allowed{MD5LaneFunction::SSE2, BlockFunctions::SSSE3},
                      Allowed{MD5LaneFunction::AVX2, BlockFunctions::AVX2},
                      Allowed{MD5LaneFunction::AVX512, BlockFunctions::AVX512}})
        if (choice >= a.from && MD5LaneFunctionAvailable(a.function))
            chosen = *Kernel(a.function);
}

MD5LaneFunction ChosenMD5LaneFunction()
{
    return chosen.function;
}

const char* MD5LaneFunctionName()
{
    return chosen.name;
}

std::size_t MD5LaneGroupWidth()
{
    return chosen.width;
}

std::size_t MD5LaneCount()
{
    return chosen.count;
}

void MD5LaneStart(MD5LaneStates& states, std::size_t lane)
{
    states.A[lane] = MD5InitialState[0];
    states.B[lane] = MD5InitialState[1];
    states.C[lane] = MD5InitialState[2];
    states.D[lane] = MD5InitialState[3];
}

void MD5LanesRun(MD5LaneStates& states, const std::uint8_t* const* data, std::size_t lanes, std::size_t blocks)
{
    chosen.run(states, data, lanes, blocks);
}

void MD5LaneToContext(const MD5LaneStates& states, std::size_t lane, std::uint64_t bytes, DigestContext& context)
{
    context = DigestContext{};
    context.State[0] = states.A[lane];
    context.State[1] = states.B[lane];
    context.State[2] = states.C[lane];
    context.State[3] = states.D[lane];
    // MD5Add counts bits modulo 2^64, low word first.
    const std::uint64_t bits = bytes << 3;
    context.BitCount[0] = static_cast<std::uint32_t>(bits);
    context.BitCount[1] = static_cast<std::uint32_t>(bits >> 32);
}
