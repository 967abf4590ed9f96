#include "sha224.h"

#include "sha256.h"

#include <cstring>
#include <iterator>

namespace {

// FIPS 180-4 section 5.3.2.
constexpr std::uint32_t InitialState[8] = {
    0xC1059ED8, 0x367CD507, 0x3070DD17, 0xF70E5939, 0xFFC00B31, 0x68581511, 0x64F98FA7, 0xBEFA4FA4,
};

// Object identifier of SHA-224: 2.16.840.1.101.3.4.2.4.
constexpr std::uint32_t SHA224OidArcs[] = {2, 16, 840, 1, 101, 3, 4, 2, 4};

} // namespace

void SHA224Start(DigestContext& context)
{
    context = DigestContext{};
    std::memcpy(context.State, InitialState, sizeof InitialState);
}

void SHA224Add(DigestContext& context, const void* data, std::int32_t length)
{
    SHA256Add(context, data, length);
}

void SHA224FinishBits(DigestContext& context, DigestBuffer& digest, std::uint8_t bits, std::int32_t bitCount)
{
    SHA256FinishBits(context, digest, bits, bitCount);
}

void SHA224Finish(DigestContext& context, DigestBuffer& digest)
{
    SHA256Finish(context, digest);
}

constexpr HashDescriptor SHA224Descriptor{
    .BlockLength = 64,
    .DigestLength = 28,
    .InitProc = SHA224Start,
    .FinalProc = SHA224Finish,
    .UpdateProc = SHA224Add,
    .AlgorithmId = SHA224AlgorithmId,
    .Name = MakeHashName("SHA224"),
    .OidArcs = SHA224OidArcs,
    .OidLength = std::size(SHA224OidArcs),
    .FinalBitsProc = SHA224FinishBits,
};
