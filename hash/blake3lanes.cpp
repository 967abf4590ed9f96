#include "blake3lanes.h"

#include "blake3.h"
#include "byteorder.h"
#include "x86blocks.h"

#include <cstring>

namespace {

constexpr BLAKE3LaneFunction Portable{1, BLAKE3HashOne, "portable"};

// The lane functions in use, widest first, ending in the portable one; set by
// ChooseBLAKE3LaneFunctions at start-up and the portable one alone until then.
constexpr std::size_t MaxLaneFunctions = 4;
BLAKE3LaneFunction laneFunctions[MaxLaneFunctions] = {Portable};
std::size_t laneFunctionCount = 1;

} // namespace

void BLAKE3HashOne(const BLAKE3Inputs& inputs, std::uint32_t* cvs)
{
    std::uint32_t cv[8];
    std::memcpy(cv, inputs.Key, sizeof cv);
    const std::uint8_t* block = inputs.Data;
    for (std::size_t b = 0; b < inputs.Blocks; ++b, block += BLAKE3BlockLength) {
        std::uint32_t message[16];
        for (int i = 0; i < 16; ++i)
            message[i] = LoadLE32(block + 4 * i);
        std::uint32_t flags = inputs.Flags;
        if (b == 0)
            flags |= inputs.FlagsFirst;
        if (b + 1 == inputs.Blocks)
            flags |= inputs.FlagsLast;
        std::uint32_t out[16];
        BLAKE3Compress(cv, message, inputs.Counter, BLAKE3BlockLength, flags, out);
        std::memcpy(cv, out, sizeof cv);
    }
    std::memcpy(cvs, cv, sizeof cv);
}

void BLAKE3HashMany(const BLAKE3Inputs& inputs, std::size_t count, std::uint32_t* cvs)
{
    BLAKE3Inputs part = inputs;
    const std::size_t stride = inputs.Blocks * BLAKE3BlockLength;
    for (std::size_t f = 0; f < laneFunctionCount && count > 0; ++f) {
        const BLAKE3LaneFunction& function = laneFunctions[f];
        for (; count >= function.Width; count -= function.Width) {
            function.Run(part, cvs);
            part.Data += function.Width * stride;
            if (part.CountInputs)
                part.Counter += function.Width;
            cvs += 8 * function.Width;
        }
    }
}

void ChooseBLAKE3LaneFunctions(BlockFunctions choice)
{
    laneFunctionCount = 0;
#if X86_BLOCK_FUNCTIONS
    if (choice == BlockFunctions::Fastest) {
#if X86_AVX512_LANE_FUNCTION
        if (ProcessorHasAvx512())
            laneFunctions[laneFunctionCount++] = BLAKE3LanesAvx512;
#endif
#if X86_AVX2_BLOCK_FUNCTION
        if (ProcessorHasAvx2())
            laneFunctions[laneFunctionCount++] = BLAKE3LanesAvx2;
#endif
        if (ProcessorHasSse41())
            laneFunctions[laneFunctionCount++] = BLAKE3LanesSse41;
    }
#else
    (void)choice;
#endif
    laneFunctions[laneFunctionCount++] = Portable;
}

const char* BLAKE3BlockFunctionName()
{
    return laneFunctions[0].Name;
}
