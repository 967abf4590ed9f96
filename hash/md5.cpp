#include "md5.h"

#include "byteorder.h"
#include "md5_constants.h"
#include "md5blocks.h"

#include <bit>
#include <cstring>

namespace {

constexpr const auto& T = MD5StepConstants;

// The auxiliary functions, written so that few operations wait for b, the
// value each step computes last. F as ((c ^ d) & b) ^ d: two operations after b
// instead of three. G (in the step below) as the sum (c & ~d) + (d & b) of two
// terms that never share a bit: the first is added before b is known. H and I
// apply b last.
inline std::uint32_t F(std::uint32_t b, std::uint32_t c, std::uint32_t d) { return ((c ^ d) & b) ^ d; }
inline std::uint32_t H(std::uint32_t b, std::uint32_t c, std::uint32_t d) { return (c ^ d) ^ b; }
inline std::uint32_t I(std::uint32_t b, std::uint32_t c, std::uint32_t d) { return c ^ (b | ~d); }

// Each step sums the terms that do not depend on b, the value computed last,
// before the one that does, so only the function of b, one addition, the
// rotation and the final addition lie on the chain from step to step.
//
// A single MD5 stream can go no faster than that chain. As GCC 12 (-O2,
// x86-64) compiles the steps below, checked in its output, the chain of a
// step from b to the new value is: F and, xor, add, rol, add (5 cycles);
// G and, add, rol, add (4: c & ~d is summed before b is known); H xor, add,
// rol, add (4: c ^ d is ready before b); I or, xor, add, rol, add (5). That is
// 16 * (5 + 4 + 4 + 5) = 288 cycles a block, 4.5 a byte; measured at about
// 285 to 290 cycles a block on an AMD EPYC, where OpenSSL's MD5 takes some
// 298. GCC keeps these sums in the order written; should a compiler
// reassociate them and add the term of b first, G and H grow by a cycle.
#define MD5_STEP_F(a, b, c, d, k, s, i) a = b + std::rotl(a + x[k] + T[i] + F(b, c, d), s)
#define MD5_STEP_G(a, b, c, d, k, s, i) a = b + std::rotl(a + x[k] + T[i] + (c & ~d) + (d & b), s)
#define MD5_STEP_H(a, b, c, d, k, s, i) a = b + std::rotl(a + x[k] + T[i] + H(b, c, d), s)
#define MD5_STEP_I(a, b, c, d, k, s, i) a = b + std::rotl(a + x[k] + T[i] + I(b, c, d), s)

} // namespace

// The RFC 1321 block transform of `count` blocks of 64 bytes at `blocks`
// into State[0..3], where they lie. A, B, C and D stay in registers from the
// first block to the last: written back to State after each block and read
// again for the next, they would put a store and a load on the chain between
// blocks, some 3 % of a block's time. Also the BlockRun of the shared padding,
// which passes PendingBlock.
void MD5ProcessBlocks(DigestContext& context, const std::uint8_t* blocks, std::size_t count)
{
    std::uint32_t a = context.State[0];
    std::uint32_t b = context.State[1];
    std::uint32_t c = context.State[2];
    std::uint32_t d = context.State[3];

    for (; count > 0; --count, blocks += 64) {
        std::uint32_t x[16];
        for (int k = 0; k < 16; ++k)
            x[k] = LoadLE32(blocks + 4 * k);
        const std::uint32_t startA = a;
        const std::uint32_t startB = b;
        const std::uint32_t startC = c;
        const std::uint32_t startD = d;

        MD5_STEP_F(a, b, c, d, 0, 7, 0);
        MD5_STEP_F(d, a, b, c, 1, 12, 1);
        MD5_STEP_F(c, d, a, b, 2, 17, 2);
        MD5_STEP_F(b, c, d, a, 3, 22, 3);
        MD5_STEP_F(a, b, c, d, 4, 7, 4);
        MD5_STEP_F(d, a, b, c, 5, 12, 5);
        MD5_STEP_F(c, d, a, b, 6, 17, 6);
        MD5_STEP_F(b, c, d, a, 7, 22, 7);
        MD5_STEP_F(a, b, c, d, 8, 7, 8);
        MD5_STEP_F(d, a, b, c, 9, 12, 9);
        MD5_STEP_F(c, d, a, b, 10, 17, 10);
        MD5_STEP_F(b, c, d, a, 11, 22, 11);
        MD5_STEP_F(a, b, c, d, 12, 7, 12);
        MD5_STEP_F(d, a, b, c, 13, 12, 13);
        MD5_STEP_F(c, d, a, b, 14, 17, 14);
        MD5_STEP_F(b, c, d, a, 15, 22, 15);

        MD5_STEP_G(a, b, c, d, 1, 5, 16);
        MD5_STEP_G(d, a, b, c, 6, 9, 17);
        MD5_STEP_G(c, d, a, b, 11, 14, 18);
        MD5_STEP_G(b, c, d, a, 0, 20, 19);
        MD5_STEP_G(a, b, c, d, 5, 5, 20);
        MD5_STEP_G(d, a, b, c, 10, 9, 21);
        MD5_STEP_G(c, d, a, b, 15, 14, 22);
        MD5_STEP_G(b, c, d, a, 4, 20, 23);
        MD5_STEP_G(a, b, c, d, 9, 5, 24);
        MD5_STEP_G(d, a, b, c, 14, 9, 25);
        MD5_STEP_G(c, d, a, b, 3, 14, 26);
        MD5_STEP_G(b, c, d, a, 8, 20, 27);
        MD5_STEP_G(a, b, c, d, 13, 5, 28);
        MD5_STEP_G(d, a, b, c, 2, 9, 29);
        MD5_STEP_G(c, d, a, b, 7, 14, 30);
        MD5_STEP_G(b, c, d, a, 12, 20, 31);

        MD5_STEP_H(a, b, c, d, 5, 4, 32);
        MD5_STEP_H(d, a, b, c, 8, 11, 33);
        MD5_STEP_H(c, d, a, b, 11, 16, 34);
        MD5_STEP_H(b, c, d, a, 14, 23, 35);
        MD5_STEP_H(a, b, c, d, 1, 4, 36);
        MD5_STEP_H(d, a, b, c, 4, 11, 37);
        MD5_STEP_H(c, d, a, b, 7, 16, 38);
        MD5_STEP_H(b, c, d, a, 10, 23, 39);
        MD5_STEP_H(a, b, c, d, 13, 4, 40);
        MD5_STEP_H(d, a, b, c, 0, 11, 41);
        MD5_STEP_H(c, d, a, b, 3, 16, 42);
        MD5_STEP_H(b, c, d, a, 6, 23, 43);
        MD5_STEP_H(a, b, c, d, 9, 4, 44);
        MD5_STEP_H(d, a, b, c, 12, 11, 45);
        MD5_STEP_H(c, d, a, b, 15, 16, 46);
        MD5_STEP_H(b, c, d, a, 2, 23, 47);

        MD5_STEP_I(a, b, c, d, 0, 6, 48);
        MD5_STEP_I(d, a, b, c, 7, 10, 49);
        MD5_STEP_I(c, d, a, b, 14, 15, 50);
        MD5_STEP_I(b, c, d, a, 5, 21, 51);
        MD5_STEP_I(a, b, c, d, 12, 6, 52);
        MD5_STEP_I(d, a, b, c, 3, 10, 53);
        MD5_STEP_I(c, d, a, b, 10, 15, 54);
        MD5_STEP_I(b, c, d, a, 1, 21, 55);
        MD5_STEP_I(a, b, c, d, 8, 6, 56);
        MD5_STEP_I(d, a, b, c, 15, 10, 57);
        MD5_STEP_I(c, d, a, b, 6, 15, 58);
        MD5_STEP_I(b, c, d, a, 13, 21, 59);
        MD5_STEP_I(a, b, c, d, 4, 6, 60);
        MD5_STEP_I(d, a, b, c, 11, 10, 61);
        MD5_STEP_I(c, d, a, b, 2, 15, 62);
        MD5_STEP_I(b, c, d, a, 9, 21, 63);

        a += startA;
        b += startB;
        c += startC;
        d += startD;
    }

    context.State[0] = a;
    context.State[1] = b;
    context.State[2] = c;
    context.State[3] = d;
}

#undef MD5_STEP_F
#undef MD5_STEP_G
#undef MD5_STEP_H
#undef MD5_STEP_I

void MD5Start(DigestContext& context)
{
    context = DigestContext{};
    std::memcpy(context.State, MD5InitialState, sizeof MD5InitialState);
}

void MD5Add(DigestContext& context, const void* data, std::int32_t length)
{
    if (length <= 0)
        return;
    CountAddedBytes64(context.BitCount, length);

    const auto* bytes = static_cast<const std::uint8_t*>(data);
    auto remaining = static_cast<std::size_t>(length);

    // Fill the pending block first, even when it is empty: only after one full
    // block are whole blocks taken straight from the caller's data.
    const std::size_t room = 64 - static_cast<std::size_t>(context.PendingCount);
    const std::size_t take = remaining < room ? remaining : room;
    std::memcpy(context.PendingBlock + context.PendingCount, bytes, take);
    context.PendingCount += static_cast<std::int32_t>(take);
    bytes += take;
    remaining -= take;
    if (context.PendingCount < 64)
        return;

    context.PendingCount = 0;
    MD5ProcessBlocks(context, context.PendingBlock, 1);
    const std::size_t wholeBlocks = remaining / 64;
    if (wholeBlocks > 0) {
        MD5ProcessBlocks(context, bytes, wholeBlocks);
        bytes += 64 * wholeBlocks;
        remaining -= 64 * wholeBlocks;
    }

    std::memcpy(context.PendingBlock, bytes, remaining);
    context.PendingCount = static_cast<std::int32_t>(remaining);
}

void MD5Add16(DigestContext& context, const void* data, std::uint16_t length)
{
    MD5Add(context, data, length);
}

void MD5FinishBits(DigestContext& context, DigestBuffer& digest, std::uint8_t bits, std::int32_t bitCount)
{
    if (bitCount >= 1 && bitCount <= 7)
        AddToBitCount64(context.BitCount, static_cast<std::uint32_t>(bitCount));
    // With no room left for the 8-byte length it goes into a block of its own.
    PadPendingBlock<64, 8>(context, ClosingByte(bits, bitCount), MD5ProcessBlocks);
    StoreLE32(context.PendingBlock + 56, context.BitCount[0]);
    StoreLE32(context.PendingBlock + 60, context.BitCount[1]);
    MD5ProcessBlocks(context, context.PendingBlock, 1);

    digest.fill(0);
    for (int i = 0; i < 4; ++i)
        StoreLE32(digest.data() + 4 * i, context.State[i]);
    context = DigestContext{};
}

void MD5Finish(DigestContext& context, DigestBuffer& digest)
{
    MD5FinishBits(context, digest, 0, 0);
}

void MD5FinishDigest(DigestContext& context, std::array<std::uint8_t, 16>& digest)
{
    DigestBuffer full;
    MD5Finish(context, full);
    std::memcpy(digest.data(), full.data(), digest.size());
}

namespace {

// Object identifier of MD5: 1.2.840.113549.2.5.
constexpr std::uint32_t MD5OidArcs[] = {1, 2, 840, 113549, 2, 5};

} // namespace

constexpr HashDescriptor MD5Descriptor{
    .BlockLength = 64,
    .DigestLength = 16,
    .InitProc = MD5Start,
    .FinalProc = MD5Finish,
    .UpdateProc = MD5Add,
    .AlgorithmId = MD5AlgorithmId,
    .Name = MakeHashName("MD5"),
    .OidArcs = MD5OidArcs,
    .OidLength = std::size(MD5OidArcs),
    .FinalBitsProc = MD5FinishBits,
};
