#include "xxh3.h"

#include "byteorder.h"
#include "x86blocks.h"
#include "xxh3_stripes.h"

#include <cstring>

namespace {

using U128 = unsigned __int128;

std::uint32_t Load32(const std::uint8_t* p)
{
    return LoadLE32(p);
}

std::uint64_t Load64(const std::uint8_t* p)
{
    return XXH3Load64(p);
}

std::uint64_t Swap64(std::uint64_t x)
{
    return __builtin_bswap64(x);
}

std::uint32_t Swap32(std::uint32_t x)
{
    return __builtin_bswap32(x);
}

std::uint64_t Rotl64(std::uint64_t x, int r)
{
    return x << r | x >> (64 - r);
}

std::uint32_t Rotl32(std::uint32_t x, int r)
{
    return x << r | x >> (32 - r);
}

// The 128-bit product folded to 64 bits by adding its halves without carry.
std::uint64_t MultiplyFold(std::uint64_t a, std::uint64_t b)
{
    const U128 product = static_cast<U128>(a) * b;
    return static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
}

std::uint64_t XXH64Avalanche(std::uint64_t h)
{
    h ^= h >> 33;
    h *= XXH3Prime64_2;
    h ^= h >> 29;
    h *= XXH3Prime64_3;
    return h ^ (h >> 32);
}

std::uint64_t Avalanche(std::uint64_t h)
{
    h ^= h >> 37;
    h *= XXH3PrimeMx1;
    return h ^ (h >> 32);
}

// The stronger mix of 4- to 8-byte inputs, whose two loads overlap.
std::uint64_t RotateMix(std::uint64_t h, std::uint64_t length)
{
    h ^= Rotl64(h, 49) ^ Rotl64(h, 24);
    h *= XXH3PrimeMx2;
    h ^= (h >> 35) + length;
    h *= XXH3PrimeMx2;
    return h ^ (h >> 28);
}

std::uint64_t Mix16(const std::uint8_t* input, const std::uint8_t* secret)
{
    return MultiplyFold(Load64(input) ^ Load64(secret), Load64(input + 8) ^ Load64(secret + 8));
}

struct Hash128 {
    std::uint64_t low, high;
};

// Inputs of 129 to 240 bytes: sixteen bytes a round; rounds from the ninth
// on take the secret again from 3 bytes in, and the last sixteen bytes of the
// input close with the secret 17 bytes before the end of its first 136.
constexpr std::size_t MidSecretStart = 3;
constexpr std::size_t MidLastSecret = 136 - 17;

// ---- 64 bits

std::uint64_t Hash64Upto3(const std::uint8_t* p, std::size_t n)
{
    const std::uint32_t combined = std::uint32_t{p[0]} << 16 | std::uint32_t{p[n >> 1]} << 24 | p[n - 1]
        | static_cast<std::uint32_t>(n) << 8;
    const std::uint64_t flip = Load32(XXH3Secret) ^ Load32(XXH3Secret + 4);
    return XXH64Avalanche(combined ^ flip);
}

std::uint64_t Hash64Upto8(const std::uint8_t* p, std::size_t n)
{
    const std::uint64_t flip = Load64(XXH3Secret + 8) ^ Load64(XXH3Secret + 16);
    const std::uint64_t value = Load32(p + n - 4) + (std::uint64_t{Load32(p)} << 32);
    return RotateMix(value ^ flip, n);
}

std::uint64_t Hash64Upto16(const std::uint8_t* p, std::size_t n)
{
    const std::uint64_t low = Load64(p) ^ (Load64(XXH3Secret + 24) ^ Load64(XXH3Secret + 32));
    const std::uint64_t high = Load64(p + n - 8) ^ (Load64(XXH3Secret + 40) ^ Load64(XXH3Secret + 48));
    return Avalanche(n + Swap64(low) + high + MultiplyFold(low, high));
}

std::uint64_t Hash64Upto128(const std::uint8_t* p, std::size_t n)
{
    std::uint64_t acc = n * XXH3Prime64_1;
    // Pairs from both ends towards the middle; more of them the longer the input.
    const std::size_t pairs = (n - 1) / 32 + 1;
    for (std::size_t i = pairs; i-- > 0;) {
        acc += Mix16(p + 16 * i, XXH3Secret + 32 * i);
        acc += Mix16(p + n - 16 * (i + 1), XXH3Secret + 32 * i + 16);
    }
    return Avalanche(acc);
}

std::uint64_t Hash64Upto240(const std::uint8_t* p, std::size_t n)
{
    std::uint64_t acc = n * XXH3Prime64_1;
    for (std::size_t i = 0; i < 8; ++i)
        acc += Mix16(p + 16 * i, XXH3Secret + 16 * i);
    acc = Avalanche(acc);
    for (std::size_t i = 8; i < n / 16; ++i)
        acc += Mix16(p + 16 * i, XXH3Secret + 16 * (i - 8) + MidSecretStart);
    acc += Mix16(p + n - 16, XXH3Secret + MidLastSecret);
    return Avalanche(acc);
}

std::uint64_t Hash64Short(const std::uint8_t* p, std::size_t n)
{
    if (n == 0)
        return XXH64Avalanche(Load64(XXH3Secret + 56) ^ Load64(XXH3Secret + 64));
    if (n <= 3)
        return Hash64Upto3(p, n);
    if (n <= 8)
        return Hash64Upto8(p, n);
    if (n <= 16)
        return Hash64Upto16(p, n);
    if (n <= 128)
        return Hash64Upto128(p, n);
    return Hash64Upto240(p, n);
}

// ---- 128 bits

Hash128 Multiply128(std::uint64_t a, std::uint64_t b)
{
    const U128 product = static_cast<U128>(a) * b;
    return {static_cast<std::uint64_t>(product), static_cast<std::uint64_t>(product >> 64)};
}

Hash128 Hash128Upto3(const std::uint8_t* p, std::size_t n)
{
    const std::uint32_t low = std::uint32_t{p[0]} << 16 | std::uint32_t{p[n >> 1]} << 24 | p[n - 1]
        | static_cast<std::uint32_t>(n) << 8;
    const std::uint32_t high = Rotl32(Swap32(low), 13);
    const std::uint64_t flipLow = Load32(XXH3Secret) ^ Load32(XXH3Secret + 4);
    const std::uint64_t flipHigh = Load32(XXH3Secret + 8) ^ Load32(XXH3Secret + 12);
    return {XXH64Avalanche(low ^ flipLow), XXH64Avalanche(high ^ flipHigh)};
}

Hash128 Hash128Upto8(const std::uint8_t* p, std::size_t n)
{
    const std::uint64_t value = Load32(p) + (std::uint64_t{Load32(p + n - 4)} << 32);
    const std::uint64_t flip = Load64(XXH3Secret + 16) ^ Load64(XXH3Secret + 24);
    Hash128 m = Multiply128(value ^ flip, XXH3Prime64_1 + (n << 2));
    m.high += m.low << 1;
    m.low ^= m.high >> 3;
    m.low ^= m.low >> 35;
    m.low *= XXH3PrimeMx2;
    m.low ^= m.low >> 28;
    return {m.low, Avalanche(m.high)};
}

Hash128 Hash128Upto16(const std::uint8_t* p, std::size_t n)
{
    const std::uint64_t flipLow = Load64(XXH3Secret + 32) ^ Load64(XXH3Secret + 40);
    const std::uint64_t flipHigh = Load64(XXH3Secret + 48) ^ Load64(XXH3Secret + 56);
    const std::uint64_t low = Load64(p);
    std::uint64_t high = Load64(p + n - 8);
    Hash128 m = Multiply128(low ^ high ^ flipLow, XXH3Prime64_1);
    m.low += static_cast<std::uint64_t>(n - 1) << 54;
    high ^= flipHigh;
    m.high += high + (high & 0xFFFFFFFF) * (XXH3Prime32_2 - 1);
    m.low ^= Swap64(m.high);
    Hash128 h = Multiply128(m.low, XXH3Prime64_2);
    h.high += m.high * XXH3Prime64_2;
    return {Avalanche(h.low), Avalanche(h.high)};
}

// Two 16-byte pieces at once, each piece's sum fed into the other half.
void Mix32(Hash128& acc, const std::uint8_t* a, const std::uint8_t* b, const std::uint8_t* secret)
{
    acc.low += Mix16(a, secret);
    acc.low ^= Load64(b) + Load64(b + 8);
    acc.high += Mix16(b, secret + 16);
    acc.high ^= Load64(a) + Load64(a + 8);
}

Hash128 Close128(Hash128 acc, std::size_t n)
{
    const std::uint64_t low = acc.low + acc.high;
    const std::uint64_t high = acc.low * XXH3Prime64_1 + acc.high * XXH3Prime64_4 + n * XXH3Prime64_2;
    return {Avalanche(low), 0 - Avalanche(high)};
}

Hash128 Hash128Upto128(const std::uint8_t* p, std::size_t n)
{
    Hash128 acc{n * XXH3Prime64_1, 0};
    const std::size_t pairs = (n - 1) / 32 + 1;
    for (std::size_t i = pairs; i-- > 0;)
        Mix32(acc, p + 16 * i, p + n - 16 * (i + 1), XXH3Secret + 32 * i);
    return Close128(acc, n);
}

Hash128 Hash128Upto240(const std::uint8_t* p, std::size_t n)
{
    Hash128 acc{n * XXH3Prime64_1, 0};
    for (std::size_t i = 0; i < 4; ++i)
        Mix32(acc, p + 32 * i, p + 32 * i + 16, XXH3Secret + 32 * i);
    acc = {Avalanche(acc.low), Avalanche(acc.high)};
    for (std::size_t i = 4; i < n / 32; ++i)
        Mix32(acc, p + 32 * i, p + 32 * i + 16, XXH3Secret + 32 * (i - 4) + MidSecretStart);
    Mix32(acc, p + n - 16, p + n - 32, XXH3Secret + MidLastSecret - 16);
    return Close128(acc, n);
}

Hash128 Hash128Short(const std::uint8_t* p, std::size_t n)
{
    if (n == 0)
        return {XXH64Avalanche(Load64(XXH3Secret + 64) ^ Load64(XXH3Secret + 72)),
                XXH64Avalanche(Load64(XXH3Secret + 80) ^ Load64(XXH3Secret + 88))};
    if (n <= 3)
        return Hash128Upto3(p, n);
    if (n <= 8)
        return Hash128Upto8(p, n);
    if (n <= 16)
        return Hash128Upto16(p, n);
    if (n <= 128)
        return Hash128Upto128(p, n);
    return Hash128Upto240(p, n);
}

// ---- long inputs

constexpr std::size_t ShortestLong = 241;
constexpr std::size_t PendingRoom = 256;
constexpr std::size_t History = 64;
constexpr std::size_t MergeSecret = 11;
constexpr std::size_t LastStripeSecret = XXH3SecretSize - XXH3StripeLength - 7;

std::uint64_t Merge(const std::uint64_t* acc, const std::uint8_t* secret, std::uint64_t start)
{
    std::uint64_t result = start;
    for (int i = 0; i < 4; ++i)
        result += MultiplyFold(acc[2 * i] ^ Load64(secret + 16 * i), acc[2 * i + 1] ^ Load64(secret + 16 * i + 8));
    return Avalanche(result);
}

void PortableStripes(std::uint64_t* acc, const std::uint8_t* input, std::size_t stripes, std::uint32_t& stripeInBlock)
{
    while (stripes > 0) {
        const std::size_t count = XXH3StripesInRun(stripes, stripeInBlock);
        const std::uint8_t* secret = XXH3Secret + 8 * stripeInBlock;
        for (std::size_t i = 0; i < count; ++i)
            XXH3AccumulateStripe(acc, input + XXH3StripeLength * i, secret + 8 * i);
        input += count * XXH3StripeLength;
        stripes -= count;
        stripeInBlock += static_cast<std::uint32_t>(count);
        if (stripeInBlock == XXH3StripesPerBlock) {
            XXH3Scramble(acc, XXH3Secret + XXH3ScrambleSecret);
            stripeInBlock = 0;
        }
    }
}

bool Always()
{
    return true;
}

constexpr XXH3Function Functions[] = {
    {PortableStripes, "portable", Always},
#if X86_BLOCK_FUNCTIONS
    {XXH3StripesSse2, "SSE2", Always},
#endif
#if X86_AVX2_BLOCK_FUNCTION
    {XXH3StripesAvx2, "AVX2", ProcessorHasAvx2},
#endif
#if X86_AVX512_LANE_FUNCTION
    {XXH3StripesAvx512, "AVX-512", ProcessorHasAvx512},
#endif
};

XXH3Function current = Functions[0];

// The accumulators after the whole message, which is over 240 bytes long.
void FinalAccumulators(const XXH3State& state, std::uint64_t* acc)
{
    std::memcpy(acc, state.Accumulators, sizeof state.Accumulators);
    std::uint32_t stripeInBlock = state.StripeInBlock;
    const std::uint8_t* pending = state.Bytes + History;
    // Every stripe before the last byte is an ordinary one; the last 64
    // bytes, which may overlap them, close with a secret of their own.
    current.run(acc, pending, (state.Pending - 1) / XXH3StripeLength, stripeInBlock);
    XXH3AccumulateStripe(acc, pending + state.Pending - XXH3StripeLength, XXH3Secret + LastStripeSecret);
}

void Clear(XXH3State& state)
{
    std::memset(&state, 0, sizeof state);
}

} // namespace

std::span<const XXH3Function> XXH3Functions()
{
    return Functions;
}

void UseXXH3Function(const XXH3Function& function)
{
    current = function;
}

void ChooseXXH3Function(bool fastest)
{
    current = Functions[0];
    if (!fastest)
        return;
    for (const XXH3Function& function : Functions)
        if (function.available())
            current = function;
}

const char* XXH3FunctionName()
{
    return current.name;
}

void XXH3Start(XXH3State& state)
{
    Clear(state);
    const std::uint64_t initial[8] = {XXH3Prime32_3, XXH3Prime64_1, XXH3Prime64_2, XXH3Prime64_3,
                                      XXH3Prime64_4, XXH3Prime32_2, XXH3Prime64_5, XXH3Prime32_1};
    std::memcpy(state.Accumulators, initial, sizeof initial);
}

void XXH3Add(XXH3State& state, const void* data, std::size_t length)
{
    if (length == 0)
        return;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    std::uint8_t* pending = state.Bytes + History;
    state.TotalLength += length;
    if (length <= PendingRoom - state.Pending) {
        std::memcpy(pending + state.Pending, bytes, length);
        state.Pending += static_cast<std::uint32_t>(length);
        return;
    }
    // More follows a full pending area: all of its stripes are ordinary ones.
    const std::size_t top = PendingRoom - state.Pending;
    std::memcpy(pending + state.Pending, bytes, top);
    bytes += top;
    length -= top;
    current.run(state.Accumulators, pending, PendingRoom / XXH3StripeLength, state.StripeInBlock);
    if (length > PendingRoom) {
        // Straight from the input, up to the stripe that holds its last byte.
        const std::size_t stripes = (length - 1) / XXH3StripeLength;
        current.run(state.Accumulators, bytes, stripes, state.StripeInBlock);
        bytes += stripes * XXH3StripeLength;
        length -= stripes * XXH3StripeLength;
        std::memcpy(state.Bytes, bytes - History, History);
    } else {
        std::memcpy(state.Bytes, pending + PendingRoom - History, History);
    }
    std::memcpy(pending, bytes, length);
    state.Pending = static_cast<std::uint32_t>(length);
}

void XXH3Finish64(XXH3State& state, DigestBuffer& digest)
{
    std::uint64_t hash = 0;
    if (state.TotalLength < ShortestLong) {
        hash = Hash64Short(state.Bytes + History, state.Pending);
    } else {
        alignas(64) std::uint64_t acc[8];
        FinalAccumulators(state, acc);
        hash = Merge(acc, XXH3Secret + MergeSecret, state.TotalLength * XXH3Prime64_1);
    }
    StoreBE64(digest.data(), hash);
    Clear(state);
}

void XXH3Finish128(XXH3State& state, DigestBuffer& digest)
{
    Hash128 hash{};
    if (state.TotalLength < ShortestLong) {
        hash = Hash128Short(state.Bytes + History, state.Pending);
    } else {
        alignas(64) std::uint64_t acc[8];
        FinalAccumulators(state, acc);
        hash.low = Merge(acc, XXH3Secret + MergeSecret, state.TotalLength * XXH3Prime64_1);
        hash.high = Merge(acc, XXH3Secret + XXH3SecretSize - XXH3StripeLength - MergeSecret,
                          ~(state.TotalLength * XXH3Prime64_2));
    }
    StoreBE64(digest.data(), hash.high);
    StoreBE64(digest.data() + 8, hash.low);
    Clear(state);
}
