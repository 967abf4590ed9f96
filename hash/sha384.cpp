#include "sha384.h"

#include "sha512.h"

#include <iterator>

namespace {

// FIPS 180-4 section 5.3.4.
constexpr std::uint64_t InitialState[8] = {
    0xCBBB9D5DC1059ED8, 0x629A292A367CD507, 0x9159015A3070DD17, 0x152FECD8F70E5939,
    0x67332667FFC00B31, 0x8EB44A8768581511, 0xDB0C2E0D64F98FA7, 0x47B5481DBEFA4FA4,
};

// Object identifier of SHA-384: 2.16.840.1.101.3.4.2.2.
constexpr std::uint32_t SHA384OidArcs[] = {2, 16, 840, 1, 101, 3, 4, 2, 2};

} // namespace

void SHA384Start(DigestContext& context)
{
    context = DigestContext{};
    // The SHA-512 layout: value k in words 2k (low half) and 2k + 1 (high half).
    for (int k = 0; k < 8; ++k) {
        context.State[2 * k] = static_cast<std::uint32_t>(InitialState[k]);
        context.State[2 * k + 1] = static_cast<std::uint32_t>(InitialState[k] >> 32);
    }
}

void SHA384Add(DigestContext& context, const void* data, std::int32_t length)
{
    SHA512Add(context, data, length);
}

void SHA384FinishBits(DigestContext& context, DigestBuffer& digest, std::uint8_t bits, std::int32_t bitCount)
{
    SHA512FinishBits(context, digest, bits, bitCount);
}

void SHA384Finish(DigestContext& context, DigestBuffer& digest)
{
    SHA512FinishBits(context, digest, 0, 0);
}

constexpr HashDescriptor SHA384Descriptor{
    .BlockLength = 128,
    .DigestLength = 48,
    .InitProc = SHA384Start,
    .FinalProc = SHA384Finish,
    .UpdateProc = SHA384Add,
    .AlgorithmId = SHA384AlgorithmId,
    .Name = MakeHashName("SHA384"),
    .OidArcs = SHA384OidArcs,
    .OidLength = std::size(SHA384OidArcs),
    .FinalBitsProc = SHA384FinishBits,
};
