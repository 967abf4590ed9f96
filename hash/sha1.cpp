#include "sha1.h"

#include "blockfunctions.h"
#include "byteorder.h"
#include "x86blocks.h"

#include <bit>
#include <cstring>
#include <iterator>

namespace {

constexpr std::uint32_t InitialState[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};

// The round functions. Choose picks c or d by b with one operation fewer than
// the textbook (b & c) | (~b & d); Parity XORs c and d first, so b, the
// newest of the three, waits for one operation only.
inline std::uint32_t Choose(std::uint32_t b, std::uint32_t c, std::uint32_t d) { return ((c ^ d) & b) ^ d; }
inline std::uint32_t Parity(std::uint32_t b, std::uint32_t c, std::uint32_t d) { return b ^ (c ^ d); }

// The majority, in two terms that are added into the round's sum one after
// the other: it is 1 where c and d are both 1, or where they differ and b is 1.
// The two cases never meet in one bit, so their sum is their OR. The first
// term does not read b and is summed with w and K; only one AND and one
// addition then wait for b, where the OR form has an AND, an OR and the
// addition.
inline std::uint32_t MajorityWithoutB(std::uint32_t, std::uint32_t c, std::uint32_t d) { return c & d; }
inline std::uint32_t MajorityByB(std::uint32_t b, std::uint32_t c, std::uint32_t d) { return b & (c ^ d); }

using RoundFunction = std::uint32_t (*)(std::uint32_t, std::uint32_t, std::uint32_t);

// The term that Choose and Parity do not have.
inline std::uint32_t NoTerm(std::uint32_t, std::uint32_t, std::uint32_t) { return 0; }

// One round on the variables in their current roles: the new value lands in
// the variable that held e and b is rotated in place, so the next round only
// renames the roles and no value is copied. The sum runs from the oldest
// terms to the newest: e, w, K and the term without b are ready long before,
// the round function waits for b (the result of the round before last), and
// rotl(a, 5) for a (the result of the last round) joins last, so one rotation
// and one addition separate one round's result from the next. The order
// holds only because GCC's reassociation is off for this file (see
// CMakeLists.txt); left to it, GCC adds rotl(a, 5) first, and the chain
// from one result to the next grows from two steps to four.
template <RoundFunction F, std::uint32_t K, RoundFunction EarlyTerm = NoTerm>
inline void Round(std::uint32_t a, std::uint32_t& b, std::uint32_t c, std::uint32_t d, std::uint32_t& e, std::uint32_t w)
{
    e = e + w + K + EarlyTerm(b, c, d) + F(b, c, d) + std::rotl(a, 5);
    b = std::rotl(b, 30);
}

// Five rounds bring every variable back to its first role.
template <RoundFunction F, std::uint32_t K, RoundFunction EarlyTerm = NoTerm>
inline void FiveRounds(std::uint32_t& a, std::uint32_t& b, std::uint32_t& c, std::uint32_t& d, std::uint32_t& e,
                       const std::uint32_t* w)
{
    Round<F, K, EarlyTerm>(a, b, c, d, e, w[0]);
    Round<F, K, EarlyTerm>(e, a, b, c, d, w[1]);
    Round<F, K, EarlyTerm>(d, e, a, b, c, w[2]);
    Round<F, K, EarlyTerm>(c, d, e, a, b, w[3]);
    Round<F, K, EarlyTerm>(b, c, d, e, a, w[4]);
}

// Compresses the 64 bytes in PendingBlock into State[0..4].
void SHA1ProcessBlock(DigestContext& context)
{
    // The whole schedule is expanded first, so the rounds below only read it.
    // Fully unrolled it stays scalar: vectorised two words at a time, the load
    // of w[t - 3] straddles the two previous vector stores and stalls on store
    // forwarding in every pass.
    std::uint32_t w[80];
    for (int t = 0; t < 16; ++t)
        w[t] = LoadBE32(context.PendingBlock + 4 * t);
    // w[t - 3], the newest word, is XORed last.
#pragma GCC unroll 64
    for (int t = 16; t < 80; ++t)
        w[t] = std::rotl(w[t - 16] ^ w[t - 14] ^ w[t - 8] ^ w[t - 3], 1);

    std::uint32_t a = context.State[0];
    std::uint32_t b = context.State[1];
    std::uint32_t c = context.State[2];
    std::uint32_t d = context.State[3];
    std::uint32_t e = context.State[4];

    // The loops stay loops: GCC would unroll them completely, which more than
    // doubles the routine's code (from about 2.3 KB to 5.3 KB) and measured
    // some 3 % slower.
#pragma GCC unroll 1
    for (int t = 0; t < 20; t += 5)
        FiveRounds<Choose, 0x5A827999>(a, b, c, d, e, w + t);
#pragma GCC unroll 1
    for (int t = 20; t < 40; t += 5)
        FiveRounds<Parity, 0x6ED9EBA1>(a, b, c, d, e, w + t);
#pragma GCC unroll 1
    for (int t = 40; t < 60; t += 5)
        FiveRounds<MajorityByB, 0x8F1BBCDC, MajorityWithoutB>(a, b, c, d, e, w + t);
#pragma GCC unroll 1
    for (int t = 60; t < 80; t += 5)
        FiveRounds<Parity, 0xCA62C1D6>(a, b, c, d, e, w + t);

    context.State[0] += a;
    context.State[1] += b;
    context.State[2] += c;
    context.State[3] += d;
    context.State[4] += e;
}

// The block function in use, set by ChooseBlockFunctions at start-up and
// the portable one until then.
constexpr BlockFunction Portable{ProcessBlocksOneByOne<64, SHA1ProcessBlock>, "portable"};
BlockFunction blockFunction = Portable;

// Object identifier of SHA-1: 1.3.14.3.2.26.
constexpr std::uint32_t SHA1OidArcs[] = {1, 3, 14, 3, 2, 26};

} // namespace

void SHA1Start(DigestContext& context)
{
    context = DigestContext{};
    std::memcpy(context.State, InitialState, sizeof InitialState);
}

void SHA1Add(DigestContext& context, const void* data, std::int32_t length)
{
    if (length <= 0)
        return;
    // The bits are counted before any byte is taken.
    CountAddedBytes64(context.BitCount, length);
    AddThroughPendingBlock<64>(context, data, length, blockFunction.run);
}

void SHA1FinishBits(DigestContext& context, DigestBuffer& digest, std::uint8_t bits, std::int32_t bitCount)
{
    if (bitCount >= 1 && bitCount <= 7)
        AddToBitCount64(context.BitCount, static_cast<std::uint32_t>(bitCount));
    PadPendingBlock<64, 8>(context, ClosingByte(bits, bitCount), blockFunction.run);
    StoreBE32(context.PendingBlock + 56, context.BitCount[1]);
    StoreBE32(context.PendingBlock + 60, context.BitCount[0]);
    blockFunction.run(context, context.PendingBlock, 1);

    digest.fill(0);
    for (int i = 0; i < 5; ++i)
        StoreBE32(digest.data() + 4 * i, context.State[i]);
    context = DigestContext{};
}

void SHA1Finish(DigestContext& context, DigestBuffer& digest)
{
    SHA1FinishBits(context, digest, 0, 0);
}

constexpr HashDescriptor SHA1Descriptor{
    .BlockLength = 64,
    .DigestLength = 20,
    .InitProc = SHA1Start,
    .FinalProc = SHA1Finish,
    .UpdateProc = SHA1Add,
    .AlgorithmId = SHA1AlgorithmId,
    .Name = MakeHashName("SHA1"),
    .OidArcs = SHA1OidArcs,
    .OidLength = std::size(SHA1OidArcs),
    .FinalBitsProc = SHA1FinishBits,
};

void ChooseSHA1BlockFunction(BlockFunctions choice)
{
    blockFunction = Portable;
#if X86_BLOCK_FUNCTIONS
    // From the least the choice allows to the most, each one this processor
    // runs replacing the one before.
    if (choice >= BlockFunctions::SSSE3 && ProcessorHasSsse3())
        blockFunction = {SHA1BlocksSsse3, "SSSE3"};
#if X86_AVX2_BLOCK_FUNCTION
    if (choice >= BlockFunctions::AVX2 && ProcessorHasAvx2() && __builtin_cpu_supports("bmi"))
        blockFunction = {SHA1BlocksAvx2, "AVX2"};
#endif
    if (choice == BlockFunctions::Fastest && ProcessorHasShaNi())
        blockFunction = {SHA1BlocksShaNi, "SHA-NI"};
#else
    static_cast<void>(choice);
#endif
}

const char* SHA1BlockFunctionName()
{
    return blockFunction.name;
}
