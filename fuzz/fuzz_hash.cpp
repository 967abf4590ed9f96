// Every registered hash algorithm, through its descriptor, fed one message in
// two random splittings, on the block functions of every choice (portable,
// SSSE3, AVX2, ... up to the fastest this processor runs): the digests agree
// across splittings and block functions, the working record keeps its documented shape after every add,
// and every finish leaves it all zero.

#include "fuzz_check.h"
#include "hash/blockfunctions.h"
#include "hash/hash.h"
#include "hash/hashunits.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// The State words an algorithm uses; all others stay zero while it runs.
int StateWordsUsed(std::int32_t algorithmId)
{
    switch (algorithmId) {
    case MD5AlgorithmId:
        return 4;
    case SHA1AlgorithmId:
        return 5;
    case SHA224AlgorithmId:
    case SHA256AlgorithmId:
        return 8;
    default:
        return 16;
    }
}

bool AllZero(const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    return std::all_of(bytes, bytes + size, [](std::uint8_t b) { return b == 0; });
}

// The shape of a started record between calls, after `added` bytes.
void CheckRunningRecord(const HashDescriptor& hash, const DigestContext& context, std::size_t added)
{
    FUZZ_CHECK(context.PendingCount >= 0 && context.PendingCount < hash.BlockLength);
    const int words = StateWordsUsed(hash.AlgorithmId);
    FUZZ_CHECK(AllZero(context.State + words, sizeof(std::uint32_t) * (16 - words)));
    FUZZ_CHECK(AllZero(context.PendingBlock + hash.BlockLength, sizeof context.PendingBlock - hash.BlockLength));
    const std::uint64_t bits = context.BitCount[0] | std::uint64_t{context.BitCount[1]} << 32;
    FUZZ_CHECK(bits == std::uint64_t{added} * 8);
    FUZZ_CHECK(context.BitCount[2] == 0 && context.BitCount[3] == 0);
}

// Adds `message` in pieces whose lengths come from `lengths` (0 included),
// cycling through them; the rest goes in one piece when they run out.
void AddInPieces(const HashDescriptor& hash, DigestContext& context, const std::vector<std::uint8_t>& message,
                 const std::vector<std::uint16_t>& lengths)
{
    std::size_t done = 0;
    for (std::uint16_t length : lengths) {
        const std::size_t piece = std::min<std::size_t>(length, message.size() - done);
        hash.UpdateProc(context, message.data() + done, static_cast<std::int32_t>(piece));
        done += piece;
        CheckRunningRecord(hash, context, done);
    }
    hash.UpdateProc(context, message.data() + done, static_cast<std::int32_t>(message.size() - done));
    CheckRunningRecord(hash, context, message.size());
}

struct Digest {
    DigestBuffer bytes{};
    std::uint16_t length = 0;
    bool operator==(const Digest& other) const
    {
        return length == other.length && std::memcmp(bytes.data(), other.bytes.data(), length) == 0;
    }
};

// The digest of `message` added in the given pieces; with 1 to 7 extra bits
// when bitCount says so. The record must be all zero afterwards.
Digest Run(const HashDescriptor& hash, const std::vector<std::uint8_t>& message, const std::vector<std::uint16_t>& lengths,
           const std::uint8_t* bits, std::int32_t bitCount)
{
    DigestContext context;
    std::memset(&context, 0xA5, sizeof context); // start must not rely on a clean record
    hash.InitProc(context);
    CheckRunningRecord(hash, context, 0);
    AddInPieces(hash, context, message, lengths);
    Digest digest;
    digest.length = hash.DigestLength;
    if (bits)
        hash.FinalBitsProc(context, digest.bytes, *bits, bitCount);
    else
        hash.FinalProc(context, digest.bytes);
    FUZZ_CHECK(AllZero(&context, sizeof context));
    return digest;
}

std::vector<std::uint16_t> ConsumeLengths(FuzzedDataProvider& input)
{
    std::vector<std::uint16_t> lengths(input.ConsumeIntegralInRange<std::size_t>(0, 12));
    for (auto& length : lengths)
        length = input.ConsumeIntegralInRange<std::uint16_t>(0, 300);
    return lengths;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartHashUnits();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const auto first = ConsumeLengths(input);
    const auto second = ConsumeLengths(input);
    const auto bits = input.ConsumeIntegral<std::uint8_t>();
    const auto bitCount = input.ConsumeIntegralInRange<std::int32_t>(-2, 9);
    const auto otherLowBits = input.ConsumeIntegral<std::uint8_t>();
    const std::vector<std::uint8_t> message = input.ConsumeRemainingBytes<std::uint8_t>();

    // The digests of the portable block functions, per registry slot, which
    // every other choice must repeat.
    std::array<Digest, HashRegistrySlots> portableWhole{}, portableWithBits{};
    for (BlockFunctions choice : EveryBlockFunctionChoice) {
        ChooseBlockFunctions(choice);
        int algorithms = 0;
        for (std::size_t id = 0; id < HashRegistry.size(); ++id) {
            const HashDescriptor* hash = HashRegistry[id];
            if (hash == nullptr)
                continue;
            ++algorithms;
            const Digest whole = Run(*hash, message, first, nullptr, 0);
            FUZZ_CHECK(Run(*hash, message, second, nullptr, 0) == whole);

            const Digest withBits = Run(*hash, message, first, &bits, bitCount);
            FUZZ_CHECK(Run(*hash, message, second, &bits, bitCount) == withBits);
            if (bitCount < 1 || bitCount > 7) {
                FUZZ_CHECK(withBits == whole); // no extra bits: a whole-byte finish
            } else {
                // Only the top bitCount bits of the extra byte count.
                const auto mask = static_cast<std::uint8_t>(0xFF00u >> bitCount);
                const auto sameTop = static_cast<std::uint8_t>((bits & mask) | (otherLowBits & ~mask));
                FUZZ_CHECK(Run(*hash, message, second, &sameTop, bitCount) == withBits);
            }

            if (choice == BlockFunctions::Portable) {
                portableWhole[id] = whole;
                portableWithBits[id] = withBits;
            } else {
                FUZZ_CHECK(whole == portableWhole[id]);
                FUZZ_CHECK(withBits == portableWithBits[id]);
            }
        }
        FUZZ_CHECK(algorithms == 6);
    }
    return 0;
}
