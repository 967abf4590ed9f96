#include "sha512.h"

#include "blockfunctions.h"
#include "byteorder.h"
#include "sha512_constants.h"
#include "x86blocks.h"

#include <bit>
#include <iterator>

namespace {

constexpr const auto& K = SHA512RoundConstants;

// FIPS 180-4 section 5.3.5.
constexpr std::uint64_t InitialState[8] = {
    0x6A09E667F3BCC908, 0xBB67AE8584CAA73B, 0x3C6EF372FE94F82B, 0xA54FF53A5F1D36F1,
    0x510E527FADE682D1, 0x9B05688C2B3E6C1F, 0x1F83D9ABFB41BD6B, 0x5BE0CD19137E2179,
};

// Chaining value k lives in State words 2k (low half) and 2k + 1 (high half).
inline std::uint64_t ChainingValue(const DigestContext& context, int k)
{
    return std::uint64_t{context.State[2 * k + 1]} << 32 | context.State[2 * k];
}

inline void SetChainingValue(DigestContext& context, int k, std::uint64_t value)
{
    context.State[2 * k] = static_cast<std::uint32_t>(value);
    context.State[2 * k + 1] = static_cast<std::uint32_t>(value >> 32);
}

// The capital sigmas. They lie on the two chains that bound a round's speed
// (e to the next e, a to the next a), so the three rotations are written side
// by side: they run in parallel, where the nested form with fewer
// instructions costs two extra steps of latency per round.
inline std::uint64_t BigSigma0(std::uint64_t a) { return std::rotr(a, 28) ^ std::rotr(a, 34) ^ std::rotr(a, 39); }
inline std::uint64_t BigSigma1(std::uint64_t e) { return std::rotr(e, 14) ^ std::rotr(e, 18) ^ std::rotr(e, 41); }

// One round on the variables in their current roles: the new e goes into the
// variable in the role of d, the new a into the one in the role of h. The next
// round names the same variables one role further on, so no value is ever
// moved between them.
//
// The new e takes its own sum instead of adding the first temporary sum t1 to
// d: d, h, K and w are old, so d + h + K + w is ready long before e, and the
// new e waits for the choice and Sigma1 of this round only, not for one more
// addition of t1 (measured about 1 % faster).
//
// The majority is written as two added terms: where b and c agree it is
// their common bit (b & c), where they differ it is a's bit (a & (b ^ c)).
// The two terms never share a bit, so their sum equals the OR form. b & c and
// b ^ c are ready a round early, and only one AND waits for a, the newest
// value (measured about 1 % faster than ((b | c) & a) | (b & c)).
inline void Round(std::uint64_t a, std::uint64_t b, std::uint64_t c, std::uint64_t& d, std::uint64_t e, std::uint64_t f,
                  std::uint64_t g, std::uint64_t& h, std::uint64_t k, std::uint64_t w)
{
    const std::uint64_t choose = ((f ^ g) & e) ^ g;
    const std::uint64_t early = h + k + w;
    const std::uint64_t t1 = early + choose + BigSigma1(e);
    d = d + early + choose + BigSigma1(e);
    h = t1 + (b & c) + (a & (b ^ c)) + BigSigma0(a);
}

// Eight rounds bring every variable back to its first role.
inline void EightRounds(std::uint64_t& a, std::uint64_t& b, std::uint64_t& c, std::uint64_t& d, std::uint64_t& e,
                        std::uint64_t& f, std::uint64_t& g, std::uint64_t& h, const std::uint64_t* k,
                        const std::uint64_t* w)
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

// Compresses the 128 bytes in PendingBlock into the eight chaining values.
void SHA512ProcessBlock(DigestContext& context)
{
    std::uint64_t a = ChainingValue(context, 0);
    std::uint64_t b = ChainingValue(context, 1);
    std::uint64_t c = ChainingValue(context, 2);
    std::uint64_t d = ChainingValue(context, 3);
    std::uint64_t e = ChainingValue(context, 4);
    std::uint64_t f = ChainingValue(context, 5);
    std::uint64_t g = ChainingValue(context, 6);
    std::uint64_t h = ChainingValue(context, 7);

    // The whole schedule is expanded first, so the rounds below only read it.
    // Fully unrolled it stays scalar: vectorised two words at a time, the
    // loads of w[t - 7] and w[t - 15] straddle two earlier vector stores and
    // stall on store forwarding. Off the rounds' critical chains, the small
    // sigmas take the nested form, which needs fewer instructions.
    std::uint64_t w[80];
    for (int t = 0; t < 16; ++t)
        w[t] = LoadBE64(context.PendingBlock + 8 * t);
#pragma GCC unroll 64
    for (int t = 16; t < 80; ++t) {
        const std::uint64_t x = w[t - 15];
        const std::uint64_t y = w[t - 2];
        const std::uint64_t sigma0 = std::rotr(std::rotr(x, 7) ^ x, 1) ^ (x >> 7);
        const std::uint64_t sigma1 = std::rotr(std::rotr(y, 42) ^ y, 19) ^ (y >> 6);
        w[t] = sigma1 + w[t - 7] + sigma0 + w[t - 16];
    }

    for (int t = 0; t < 80; t += 8)
        EightRounds(a, b, c, d, e, f, g, h, K + t, w + t);

    SetChainingValue(context, 0, ChainingValue(context, 0) + a);
    SetChainingValue(context, 1, ChainingValue(context, 1) + b);
    SetChainingValue(context, 2, ChainingValue(context, 2) + c);
    SetChainingValue(context, 3, ChainingValue(context, 3) + d);
    SetChainingValue(context, 4, ChainingValue(context, 4) + e);
    SetChainingValue(context, 5, ChainingValue(context, 5) + f);
    SetChainingValue(context, 6, ChainingValue(context, 6) + g);
    SetChainingValue(context, 7, ChainingValue(context, 7) + h);
}

// The block function in use, set by ChooseBlockFunctions at start-up and
// the portable one until then.
constexpr BlockFunction Portable{ProcessBlocksOneByOne<128, SHA512ProcessBlock>, "portable"};
BlockFunction blockFunction = Portable;

// Object identifier of SHA-512: 2.16.840.1.101.3.4.2.3.
constexpr std::uint32_t SHA512OidArcs[] = {2, 16, 840, 1, 101, 3, 4, 2, 3};

} // namespace

void SHA512Start(DigestContext& context)
{
    context = DigestContext{};
    for (int k = 0; k < 8; ++k)
        SetChainingValue(context, k, InitialState[k]);
}

void SHA512AddToCount(DigestContext& context, std::int32_t amount, bool isByteCount)
{
    // A byte count above 0x0FFFFFFF may have more bits than 32 hold (2^31 - 1
    // bytes are 2^34 - 8 bits) and takes 64 bits; anything else stays within 32
    // bits, so a negative amount counts as its 32-bit pattern, never
    // sign-extended into the high words.
    const auto pattern = static_cast<std::uint32_t>(amount);
    std::uint64_t value = pattern;
    if (isByteCount)
        value = amount > 0x0FFFFFFF ? std::uint64_t{pattern} << 3 : std::uint64_t{pattern << 3};
    std::uint64_t sum = value + context.BitCount[0];
    context.BitCount[0] = static_cast<std::uint32_t>(sum);
    // Each word takes the high half of the sum below it; the carry chain stops
    // at the first word that does not overflow, and is lost past word 3.
    for (int i = 1; i < 4 && (sum >> 32) != 0; ++i) {
        sum = (sum >> 32) + context.BitCount[i];
        context.BitCount[i] = static_cast<std::uint32_t>(sum);
    }
}

void SHA512Add(DigestContext& context, const void* data, std::int32_t length)
{
    if (length <= 0)
        return;
    // The bits are counted before any byte is taken.
    SHA512AddToCount(context, length, true);
    AddThroughPendingBlock<128>(context, data, length, blockFunction.run);
}

void SHA512FinishBits(DigestContext& context, DigestBuffer& digest, std::uint8_t bits, std::int32_t bitCount)
{
    if (bitCount >= 1 && bitCount <= 7)
        SHA512AddToCount(context, bitCount, false);
    PadPendingBlock<128, 16>(context, ClosingByte(bits, bitCount), blockFunction.run);
    for (int i = 0; i < 4; ++i)
        StoreBE32(context.PendingBlock + 112 + 4 * i, context.BitCount[3 - i]);
    blockFunction.run(context, context.PendingBlock, 1);

    for (int k = 0; k < 8; ++k)
        StoreBE64(digest.data() + 8 * k, ChainingValue(context, k));
    context = DigestContext{};
}

void SHA512Finish(DigestContext& context, DigestBuffer& digest)
{
    SHA512FinishBits(context, digest, 0, 0);
}

constexpr HashDescriptor SHA512Descriptor{
    .BlockLength = 128,
    .DigestLength = 64,
    .InitProc = SHA512Start,
    .FinalProc = SHA512Finish,
    .UpdateProc = SHA512Add,
    .AlgorithmId = SHA512AlgorithmId,
    .Name = MakeHashName("SHA512"),
    .OidArcs = SHA512OidArcs,
    .OidLength = std::size(SHA512OidArcs),
    .FinalBitsProc = SHA512FinishBits,
};

void ChooseSHA512BlockFunction(BlockFunctions choice)
{
    blockFunction = Portable;
#if X86_BLOCK_FUNCTIONS
    // From the least the choice allows to the most, each one this processor
    // runs replacing the one before.
    if (choice >= BlockFunctions::SSSE3 && ProcessorHasSsse3())
        blockFunction = {SHA512BlocksSsse3, "SSSE3"};
#if X86_AVX2_BLOCK_FUNCTION
    if (choice >= BlockFunctions::AVX2 && ProcessorHasAvx2())
        blockFunction = {SHA512BlocksAvx2, "AVX2"};
#endif
#else
    static_cast<void>(choice);
#endif
}

const char* SHA512BlockFunctionName()
{
    return blockFunction.name;
}
