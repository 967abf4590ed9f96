#include "sha256.h"

#include "blockfunctions.h"
#include "byteorder.h"
#include "sha256_constants.h"
#include "x86blocks.h"

#include <bit>
#include <cstring>
#include <iterator>

namespace {

constexpr const auto& K = SHA256RoundConstants;

// FIPS 180-4 section 5.3.3.
constexpr std::uint32_t InitialState[8] = {
    0x6A09E667, 0xBB67AE85, 0x3C6EF372, 0xA54FF53A, 0x510E527F, 0x9B05688C, 0x1F83D9AB, 0x5BE0CD19,
};

// The capital sigmas. They lie on the two chains that bound a round's speed
// (e to the next e, a to the next a), so the three rotations are written side
// by side: they run in parallel, where the nested form with fewer
// instructions costs two extra steps of latency per round.
inline std::uint32_t BigSigma0(std::uint32_t a) { return std::rotr(a, 2) ^ std::rotr(a, 13) ^ std::rotr(a, 22); }
inline std::uint32_t BigSigma1(std::uint32_t e) { return std::rotr(e, 6) ^ std::rotr(e, 11) ^ std::rotr(e, 25); }

// One round on the variables in their current roles: the first temporary sum
// goes into the variable in the role of d, the new a into the one in the role
// of h. The next round names the same variables one role further on, so no
// value is ever moved between them.
inline void Round(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t& d, std::uint32_t e, std::uint32_t f,
                  std::uint32_t g, std::uint32_t& h, std::uint32_t k, std::uint32_t w)
{
    const std::uint32_t choose = ((f ^ g) & e) ^ g;
    // The majority is symmetric; with a, the newest value, in the place of the
    // third operand, b | c and b & c are ready a round early and only one AND
    // and one OR wait for a.
    const std::uint32_t majority = ((b | c) & a) | (b & c);
    const std::uint32_t t1 = h + k + w + choose + BigSigma1(e);
    d += t1;
    h = t1 + BigSigma0(a) + majority;
}

// Eight rounds bring every variable back to its first role.
inline void EightRounds(std::uint32_t& a, std::uint32_t& b, std::uint32_t& c, std::uint32_t& d, std::uint32_t& e,
                        std::uint32_t& f, std::uint32_t& g, std::uint32_t& h, const std::uint32_t* k,
                        const std::uint32_t* w)
{
    Round(a, b, c, d, e, f, g, h, k[0], w[0]);
    Round(h, a, b, c, d, e, f, g, k[1], w[1]);
    Round(g, h, a, b, c, d, e, f, k[2], w[2]);
    Round(f, g, h, a, b, c, d, e, k[3], w[3]);
    Round(e, f, g, h, a, b, c, d, k[4], w[4]);
    Round(d, e, f, g, h, a, b, c, k[5], w[5]);
    Round(c, d, e, f, g, h, a, b, k[6], w[6]);
    Round(b, c, d, e, f, g, h, a, k[7], w[7]);
}

// Compresses the 64 bytes in PendingBlock into State[0..7].
void SHA256ProcessBlock(DigestContext& context)
{
    // The whole schedule is expanded first, so the rounds below only read it.
    // Fully unrolled it stays scalar: vectorised two words at a time, the
    // loads of w[t - 7] and w[t - 15] straddle two earlier vector stores and
    // stall on store forwarding. Off the rounds' critical chains, the small
    // sigmas take the nested form, which needs fewer instructions.
    std::uint32_t w[64];
    for (int t = 0; t < 16; ++t)
        w[t] = LoadBE32(context.PendingBlock + 4 * t);
#pragma GCC unroll 48
    for (int t = 16; t < 64; ++t) {
        const std::uint32_t x = w[t - 15];
        const std::uint32_t y = w[t - 2];
        const std::uint32_t sigma0 = std::rotr(std::rotr(x, 11) ^ x, 7) ^ (x >> 3);
        const std::uint32_t sigma1 = std::rotr(std::rotr(y, 2) ^ y, 17) ^ (y >> 10);
        w[t] = sigma1 + w[t - 7] + sigma0 + w[t - 16];
    }

    std::uint32_t a = context.State[0];
    std::uint32_t b = context.State[1];
    std::uint32_t c = context.State[2];
    std::uint32_t d = context.State[3];
    std::uint32_t e = context.State[4];
    std::uint32_t f = context.State[5];
    std::uint32_t g = context.State[6];
    std::uint32_t h = context.State[7];

    for (int t = 0; t < 64; t += 8)
        EightRounds(a, b, c, d, e, f, g, h, K + t, w + t);

    context.State[0] += a;
    context.State[1] += b;
    context.State[2] += c;
    context.State[3] += d;
    context.State[4] += e;
    context.State[5] += f;
    context.State[6] += g;
    context.State[7] += h;
}

// The block function in use, set by ChooseBlockFunctions at start-up and
// the portable one until then.
constexpr BlockFunction Portable{ProcessBlocksOneByOne<64, SHA256ProcessBlock>, "portable"};
BlockFunction blockFunction = Portable;

// Object identifier of SHA-256: 2.16.840.1.101.3.4.2.1.
constexpr std::uint32_t SHA256OidArcs[] = {2, 16, 840, 1, 101, 3, 4, 2, 1};

} // namespace

void SHA256Start(DigestContext& context)
{
    context = DigestContext{};
    std::memcpy(context.State, InitialState, sizeof InitialState);
}

void SHA256Add(DigestContext& context, const void* data, std::int32_t length)
{
    if (length <= 0)
        return;
    // The bits are counted before any byte is taken.
    CountAddedBytes64(context.BitCount, length);
    AddThroughPendingBlock<64>(context, data, length, blockFunction.run);
}

void SHA256FinishBits(DigestContext& context, DigestBuffer& digest, std::uint8_t bits, std::int32_t bitCount)
{
    if (bitCount >= 1 && bitCount <= 7)
        AddToBitCount64(context.BitCount, static_cast<std::uint32_t>(bitCount));
    PadPendingBlock<64, 8>(context, ClosingByte(bits, bitCount), blockFunction.run);
    StoreBE32(context.PendingBlock + 56, context.BitCount[1]);
    StoreBE32(context.PendingBlock + 60, context.BitCount[0]);
    blockFunction.run(context, context.PendingBlock, 1);

    // All eight words, whatever the digest length: SHA-224 shares this finish
    // and its caller reads only the first 28 bytes. Bytes 32..63 stay as the
    // caller left them.
    for (int i = 0; i < 8; ++i)
        StoreBE32(digest.data() + 4 * i, context.State[i]);
    context = DigestContext{};
}

void SHA256Finish(DigestContext& context, DigestBuffer& digest)
{
    SHA256FinishBits(context, digest, 0, 0);
}

constexpr HashDescriptor SHA256Descriptor{
    .BlockLength = 64,
    .DigestLength = 32,
    .InitProc = SHA256Start,
    .FinalProc = SHA256Finish,
    .UpdateProc = SHA256Add,
    .AlgorithmId = SHA256AlgorithmId,
    .Name = MakeHashName("SHA256"),
    .OidArcs = SHA256OidArcs,
    .OidLength = std::size(SHA256OidArcs),
    .FinalBitsProc = SHA256FinishBits,
};

void ChooseSHA256BlockFunction(BlockFunctions choice)
{
    blockFunction = Portable;
#if X86_BLOCK_FUNCTIONS
    // From the least the choice allows to the most, each one this processor
    // runs replacing the one before.
    if (choice >= BlockFunctions::SSSE3 && ProcessorHasSsse3())
        blockFunction = {SHA256BlocksSsse3, "SSSE3"};
#if X86_AVX2_BLOCK_FUNCTION
    if (choice >= BlockFunctions::AVX2 && ProcessorHasAvx2())
        blockFunction = {SHA256BlocksAvx2, "AVX2"};
#endif
    if (choice == BlockFunctions::Fastest && ProcessorHasShaNi())
        blockFunction = {SHA256BlocksShaNi, "SHA-NI"};
#else
    static_cast<void>(choice);
#endif
}

const char* SHA256BlockFunctionName()
{
    return blockFunction.name;
}
