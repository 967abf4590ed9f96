#include "catalogue.h"

#include "blake2b.h"
#include "blake3.h"
#include "sha3.h"

#include <array>
#include <climits>

namespace {

// The registry's algorithms, through the descriptor in their slot at the
// moment of the call. An add of more than INT_MAX bytes goes in steps, the
// most one of the registry's adds takes.
template <HashAlgorithmId Id>
const HashDescriptor& Registered()
{
    return *HashRegistry[Id];
}

template <HashAlgorithmId Id>
void RegistryStart(HashState& state)
{
    Registered<Id>().InitProc(reinterpret_cast<DigestContext&>(state));
}

template <HashAlgorithmId Id>
void RegistryAdd(HashState& state, const void* data, std::size_t length)
{
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    while (length > 0) {
        const std::size_t step = length < INT_MAX ? length : INT_MAX;
        Registered<Id>().UpdateProc(reinterpret_cast<DigestContext&>(state), bytes, static_cast<std::int32_t>(step));
        bytes += step;
        length -= step;
    }
}

template <HashAlgorithmId Id>
void RegistryFinish(HashState& state, DigestBuffer& digest)
{
    Registered<Id>().FinalProc(reinterpret_cast<DigestContext&>(state), digest);
}

template <HashAlgorithmId Id>
void RegistryFinishBits(HashState& state, DigestBuffer& digest, std::uint8_t bits, std::int32_t bitCount)
{
    Registered<Id>().FinalBitsProc(reinterpret_cast<DigestContext&>(state), digest, bits, bitCount);
}

template <HashAlgorithmId Id>
constexpr HashAlgorithm FromRegistry(std::string_view name, std::string_view tag, std::string_view extension,
    std::uint16_t digestLength)
{
    return {Id, name, tag, extension, digestLength, sizeof(DigestContext), RegistryStart<Id>, RegistryAdd<Id>,
        RegistryFinish<Id>, RegistryFinishBits<Id>};
}

// An algorithm on a record of its own type, which lives in the HashState.
template <typename Record>
Record& RecordIn(HashState& state)
{
    static_assert(sizeof(Record) <= MaxHashStateSize && alignof(Record) <= alignof(HashState));
    return *reinterpret_cast<Record*>(state.Bytes);
}

template <std::uint32_t DigestLength>
void SHA3StartOf(HashState& state)
{
    SHA3Start(RecordIn<SHA3Context>(state), DigestLength);
}

void SHA3AddTo(HashState& state, const void* data, std::size_t length)
{
    SHA3Add(RecordIn<SHA3Context>(state), data, length);
}

void SHA3FinishOf(HashState& state, DigestBuffer& digest)
{
    SHA3Finish(RecordIn<SHA3Context>(state), digest);
}

void SHA3FinishBitsOf(HashState& state, DigestBuffer& digest, std::uint8_t bits, std::int32_t bitCount)
{
    SHA3FinishBits(RecordIn<SHA3Context>(state), digest, bits, bitCount);
}

template <HashAlgorithmId Id, std::uint32_t DigestLength>
constexpr HashAlgorithm SHA3Variant(std::string_view name, std::string_view extension)
{
    return {Id, name, name, extension, DigestLength, sizeof(SHA3Context), SHA3StartOf<DigestLength>, SHA3AddTo,
        SHA3FinishOf, SHA3FinishBitsOf};
}

void BLAKE2bStartOf(HashState& state)
{
    BLAKE2bStart(RecordIn<BLAKE2bContext>(state), 64);
}

void BLAKE2bAddTo(HashState& state, const void* data, std::size_t length)
{
    BLAKE2bAdd(RecordIn<BLAKE2bContext>(state), data, length);
}

void BLAKE2bFinishOf(HashState& state, DigestBuffer& digest)
{
    BLAKE2bFinish(RecordIn<BLAKE2bContext>(state), digest);
}

void BLAKE3StartOf(HashState& state)
{
    BLAKE3Start(RecordIn<BLAKE3Context>(state));
}

void BLAKE3AddTo(HashState& state, const void* data, std::size_t length)
{
    BLAKE3Add(RecordIn<BLAKE3Context>(state), data, length);
}

void BLAKE3FinishOf(HashState& state, DigestBuffer& digest)
{
    BLAKE3Finish(RecordIn<BLAKE3Context>(state), digest);
}

static_assert(sizeof(DigestContext) <= MaxHashStateSize && alignof(DigestContext) <= alignof(HashState));

constexpr std::array Catalogue = {
    FromRegistry<MD5AlgorithmId>("MD5", "MD5", "md5", 16),
    FromRegistry<SHA1AlgorithmId>("SHA-1", "SHA1", "sha1", 20),
    FromRegistry<SHA224AlgorithmId>("SHA-224", "SHA224", "sha224", 28),
    FromRegistry<SHA256AlgorithmId>("SHA-256", "SHA256", "sha256", 32),
    FromRegistry<SHA384AlgorithmId>("SHA-384", "SHA384", "sha384", 48),
    FromRegistry<SHA512AlgorithmId>("SHA-512", "SHA512", "sha512", 64),
    // Tags and extensions as b2sum --tag, b3sum and openssl dgst write them.
    HashAlgorithm{BLAKE2bAlgorithmId, "BLAKE2b-512", "BLAKE2b", "b2", 64, sizeof(BLAKE2bContext), BLAKE2bStartOf,
        BLAKE2bAddTo, BLAKE2bFinishOf, nullptr},
    HashAlgorithm{BLAKE3AlgorithmId, "BLAKE3", "BLAKE3", "b3", 32, sizeof(BLAKE3Context), BLAKE3StartOf,
        BLAKE3AddTo, BLAKE3FinishOf, nullptr},
    SHA3Variant<SHA3_224AlgorithmId, 28>("SHA3-224", "sha3-224"),
    SHA3Variant<SHA3_256AlgorithmId, 32>("SHA3-256", "sha3-256"),
    SHA3Variant<SHA3_384AlgorithmId, 48>("SHA3-384", "sha3-384"),
    SHA3Variant<SHA3_512AlgorithmId, 64>("SHA3-512", "sha3-512"),
};

char Folded(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Equal in any case, hyphens passed over on both sides.
bool SameLoosely(std::string_view a, std::string_view b)
{
    std::size_t i = 0, j = 0;
    for (;;) {
        while (i < a.size() && a[i] == '-')
            ++i;
        while (j < b.size() && b[j] == '-')
            ++j;
        if (i == a.size() || j == b.size())
            return i == a.size() && j == b.size();
        if (Folded(a[i++]) != Folded(b[j++]))
            return false;
    }
}

} // namespace

std::span<const HashAlgorithm> HashCatalogue()
{
    return Catalogue;
}

const HashAlgorithm* HashAlgorithmOfId(HashAlgorithmId id)
{
    for (const HashAlgorithm& algorithm : Catalogue)
        if (algorithm.Id == id)
            return &algorithm;
    return nullptr;
}

bool HashAlgorithmReady(const HashAlgorithm& algorithm)
{
    return algorithm.Id >= HashRegistrySlots || HashRegistry[algorithm.Id] != nullptr;
}

const HashAlgorithm* HashAlgorithmNamed(std::string_view name)
{
    for (const HashAlgorithm& algorithm : Catalogue)
        if (algorithm.Name == name)
            return &algorithm;
    return nullptr;
}

const HashAlgorithm* HashAlgorithmOfText(std::string_view text)
{
    if (text.empty())
        return nullptr;
    for (const HashAlgorithm& algorithm : Catalogue)
        if (SameLoosely(text, algorithm.Name) || SameLoosely(text, algorithm.Tag)
            || SameLoosely(text, algorithm.Extension))
            return &algorithm;
    return nullptr;
}
