#include "sha3.h"

#include "byteorder.h"
#include "blockfunctions.h"
#include "keccakpermutation.h"
#include "x86blocks.h"

#include <array>
#include <bit>
#include <cstring>

namespace {

// The rotation of lane (x, y) in the step rho, from the walk over the
// positions (x, y) -> (y, 2x + 3y) that FIPS 202 section 3.2.2 defines.
constexpr std::array<int, 25> RhoOffsets = [] {
    std::array<int, 25> offsets{};
    int x = 1, y = 0;
    for (int t = 0; t < 24; ++t) {
        offsets[5 * y + x] = ((t + 1) * (t + 2) / 2) % 64;
        const int next = (2 * x + 3 * y) % 5;
        x = y;
        y = next;
    }
    return offsets;
}();

// The round constants of iota from the linear feedback shift register rc(t)
// of FIPS 202 section 3.2.5.
constexpr std::array<std::uint64_t, 24> RoundConstants = [] {
    std::array<std::uint64_t, 24> constants{};
    std::uint8_t r = 1; // rc(0), the register's lowest bit the output
    auto nextBit = [&r] {
        const bool bit = (r & 1) != 0;
        r = static_cast<std::uint8_t>((r & 0x80) ? (r << 1) ^ 0x71 : r << 1);
        return bit;
    };
    for (int round = 0; round < 24; ++round)
        for (int j = 0; j <= 6; ++j)
            if (nextBit())
                constants[round] |= std::uint64_t{1} << ((1 << j) - 1);
    return constants;
}();

static_assert(RoundConstants[0] == 1 && RoundConstants[23] == 0x8000000080008008);
static_assert(RhoOffsets[1] == 1 && RhoOffsets[24] == 14);

// The permutation in use, set by ChooseSHA3BlockFunction at start-up and the
// portable one until then.
KeccakFunction permutation = {KeccakPermutePortable, KeccakAbsorbPortable, "portable"};

void AbsorbByte(SHA3Context& context, std::uint32_t position, std::uint8_t byte)
{
    context.Lanes[position / 8] ^= std::uint64_t{byte} << (8 * (position % 8));
}

} // namespace

const std::array<std::uint64_t, 24>& KeccakRoundConstants()
{
    return RoundConstants;
}

// The five steps written as FIPS 202 states them, one loop each: the
// reference the faster permutations are tested against.
void KeccakPermutePortable(std::uint64_t lanes[25])
{
    for (int round = 0; round < 24; ++round) {
        std::uint64_t c[5];
        for (int x = 0; x < 5; ++x)
            c[x] = lanes[x] ^ lanes[x + 5] ^ lanes[x + 10] ^ lanes[x + 15] ^ lanes[x + 20];
        for (int x = 0; x < 5; ++x) {
            const std::uint64_t d = c[(x + 4) % 5] ^ std::rotl(c[(x + 1) % 5], 1);
            for (int y = 0; y < 25; y += 5)
                lanes[y + x] ^= d;
        }
        std::uint64_t b[25];
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 5; ++x) // pi: (x, y) goes to (y, 2x + 3y)
                b[5 * ((2 * x + 3 * y) % 5) + y] = std::rotl(lanes[5 * y + x], RhoOffsets[5 * y + x]);
        for (int y = 0; y < 25; y += 5)
            for (int x = 0; x < 5; ++x)
                lanes[y + x] = b[y + x] ^ (~b[y + (x + 1) % 5] & b[y + (x + 2) % 5]);
        lanes[0] ^= RoundConstants[round];
    }
}

void KeccakAbsorbPortable(std::uint64_t lanes[25], const std::uint8_t* blocks, std::size_t count,
                          std::uint32_t rateLanes)
{
    for (; count > 0; --count, blocks += 8 * rateLanes) {
        for (std::uint32_t i = 0; i < rateLanes; ++i)
            lanes[i] ^= LoadLE64(blocks + 8 * i);
        KeccakPermutePortable(lanes);
    }
}

void KeccakPermute(std::uint64_t lanes[25])
{
    permutation.run(lanes);
}

void SHA3Start(SHA3Context& context, std::uint32_t digestLength)
{
    std::memset(&context, 0, sizeof context);
    context.DigestLength = digestLength;
    context.Rate = 200 - 2 * digestLength;
}

void SHA3Add(SHA3Context& context, const void* data, std::size_t length)
{
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    const std::uint32_t rate = context.Rate;
    // Bytes up to the next lane boundary one by one, then whole lanes, whole
    // blocks at a time where they come in one piece.
    while (length > 0 && context.Position % 8 != 0) {
        AbsorbByte(context, context.Position++, *bytes++);
        --length;
        if (context.Position == rate) {
            permutation.run(context.Lanes);
            context.Position = 0;
        }
    }
    if (context.Position == 0 && length >= rate) {
        const std::size_t blocks = length / rate;
        permutation.absorb(context.Lanes, bytes, blocks, rate / 8);
        bytes += blocks * rate;
        length -= blocks * rate;
    }
    while (length >= 8) {
        context.Lanes[context.Position / 8] ^= LoadLE64(bytes);
        context.Position += 8;
        bytes += 8;
        length -= 8;
        if (context.Position == rate) {
            permutation.run(context.Lanes);
            context.Position = 0;
        }
    }
    while (length > 0) {
        AbsorbByte(context, context.Position++, *bytes++);
        --length;
    }
}

void SHA3FinishBits(SHA3Context& context, DigestBuffer& digest, std::uint8_t bits, std::int32_t bitCount)
{
    // The last bits of the message in the state's order (the first one
    // lowest), then SHA-3's suffix 01 and the first 1 of pad10*1: three bits
    // that may reach into the next byte.
    std::uint32_t tail = 0;
    std::int32_t tailBits = 0;
    if (bitCount >= 1 && bitCount <= 7) {
        for (std::int32_t k = 0; k < bitCount; ++k)
            tail |= ((bits >> (7 - k)) & 1u) << k;
        tailBits = bitCount;
    }
    tail |= 0b110u << tailBits;
    AbsorbByte(context, context.Position, static_cast<std::uint8_t>(tail));
    if (tail >> 8 != 0) {
        if (++context.Position == context.Rate) {
            permutation.run(context.Lanes);
            context.Position = 0;
        }
        AbsorbByte(context, context.Position, static_cast<std::uint8_t>(tail >> 8));
    }
    AbsorbByte(context, context.Rate - 1, 0x80); // the closing 1 of pad10*1
    permutation.run(context.Lanes);

    for (std::uint32_t i = 0; i < context.DigestLength; ++i)
        digest[i] = static_cast<std::uint8_t>(context.Lanes[i / 8] >> (8 * (i % 8)));
    std::memset(&context, 0, sizeof context);
}

void SHA3Finish(SHA3Context& context, DigestBuffer& digest)
{
    SHA3FinishBits(context, digest, 0, 0);
}

void ChooseSHA3BlockFunction(BlockFunctions choice)
{
    // Unrolled, the steps interleave and every index is fixed: faster on
    // every 64-bit processor, and plain C++, so no processor check.
    permutation = {KeccakPermutePortable, KeccakAbsorbPortable, "portable"};
    if (choice != BlockFunctions::Portable)
        permutation = {KeccakPermuteUnrolled, KeccakAbsorbUnrolled, "unrolled"};
#if X86_AVX2_BLOCK_FUNCTION
    if (choice >= BlockFunctions::AVX2 && ProcessorHasAvx2() && __builtin_cpu_supports("bmi"))
        permutation = {KeccakPermuteBmi, KeccakAbsorbBmi, "BMI"};
#endif
#if X86_AVX512_LANE_FUNCTION
    // A round is some 40 vector instructions against some 130 scalar ones
    // that four integer units share: ahead even at the lower clock AVX-512
    // may run at, which costs the SHA schedules their lead (blockfunctions.h).
    if (choice >= BlockFunctions::AVX512 && ProcessorHasAvx512())
        permutation = {KeccakPermuteAvx512, KeccakAbsorbAvx512, "AVX-512"};
#endif
}

const char* SHA3BlockFunctionName()
{
    return permutation.name;
}
