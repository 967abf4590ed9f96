#include "catalogue.h"

#include "blake2b.h"
#include "md5.h"
#include "sha1.h"
#include "sha224.h"
#include "sha256.h"
#include "sha384.h"
#include "sha512.h"
#include "blake3.h"
#include "crc32.h"
#include "sha3.h"
#include "xxh3.h"

#include <array>
#include <climits>

namespace {

// The registry's algorithms, through their units' own operations on a
// DigestContext. Not through the registry's slots: a job's threads call these
// while the owner's thread may start the hash units again, which rewrites the
// slots. An add of more than INT_MAX bytes goes in steps, the most one of the
// units' adds takes.
template <HashInitProc Start>
void UnitStart(HashState& state)
{
    Start(reinterpret_cast<DigestContext&>(state));
}

template <HashUpdateProc Add>
void UnitAdd(HashState& state, const void* data, std::size_t length)
{
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    while (length > 0) {
        const std::size_t step = length < INT_MAX ? length : INT_MAX;
        Add(reinterpret_cast<DigestContext&>(state), bytes, static_cast<std::int32_t>(step));
        bytes += step;
        length -= step;
    }
}

template <HashFinalProc Finish>
void UnitFinish(HashState& state, DigestBuffer& digest)
{
    Finish(reinterpret_cast<DigestContext&>(state), digest);
}

template <HashFinalBitsProc FinishBits>
void UnitFinishBits(HashState& state, DigestBuffer& digest, std::uint8_t bits, std::int32_t bitCount)
{
    FinishBits(reinterpret_cast<DigestContext&>(state), digest, bits, bitCount);
}

template <HashAlgorithmId Id, HashInitProc Start, HashUpdateProc Add, HashFinalProc Finish, HashFinalBitsProc FinishBits>
constexpr HashAlgorithm FromUnit(std::string_view name, std::string_view tag, std::string_view extension,
    std::uint16_t digestLength)
{
    return {Id, name, tag, extension, digestLength, sizeof(DigestContext), UnitStart<Start>, UnitAdd<Add>,
        UnitFinish<Finish>, UnitFinishBits<FinishBits>};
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

// CRC-32 keeps its register in a DigestContext.
void CRC32StateStart(HashState& state)
{
    CRC32Start(RecordIn<DigestContext>(state));
}

void CRC32StateAdd(HashState& state, const void* data, std::size_t length)
{
    CRC32Add(RecordIn<DigestContext>(state), data, length);
}

void CRC32StateFinish(HashState& state, DigestBuffer& digest)
{
    CRC32Finish(RecordIn<DigestContext>(state), digest);
}

void XXH3StateStart(HashState& state)
{
    XXH3Start(RecordIn<XXH3State>(state));
}

void XXH3StateAdd(HashState& state, const void* data, std::size_t length)
{
    XXH3Add(RecordIn<XXH3State>(state), data, length);
}

void XXH3StateFinish64(HashState& state, DigestBuffer& digest)
{
    XXH3Finish64(RecordIn<XXH3State>(state), digest);
}

void XXH3StateFinish128(HashState& state, DigestBuffer& digest)
{
    XXH3Finish128(RecordIn<XXH3State>(state), digest);
}

constexpr std::array Catalogue = {
    FromUnit<MD5AlgorithmId, MD5Start, MD5Add, MD5Finish, MD5FinishBits>("MD5", "MD5", "md5", 16),
    FromUnit<SHA1AlgorithmId, SHA1Start, SHA1Add, SHA1Finish, SHA1FinishBits>("SHA-1", "SHA1", "sha1", 20),
    FromUnit<SHA224AlgorithmId, SHA224Start, SHA224Add, SHA224Finish, SHA224FinishBits>("SHA-224", "SHA224", "sha224", 28),
    FromUnit<SHA256AlgorithmId, SHA256Start, SHA256Add, SHA256Finish, SHA256FinishBits>("SHA-256", "SHA256", "sha256", 32),
    FromUnit<SHA384AlgorithmId, SHA384Start, SHA384Add, SHA384Finish, SHA384FinishBits>("SHA-384", "SHA384", "sha384", 48),
    FromUnit<SHA512AlgorithmId, SHA512Start, SHA512Add, SHA512Finish, SHA512FinishBits>("SHA-512", "SHA512", "sha512", 64),
    // Tags and extensions as b2sum --tag, b3sum and openssl dgst write them.
    HashAlgorithm{BLAKE2bAlgorithmId, "BLAKE2b-512", "BLAKE2b", "b2", 64, sizeof(BLAKE2bContext), BLAKE2bStartOf,
        BLAKE2bAddTo, BLAKE2bFinishOf, nullptr},
    HashAlgorithm{BLAKE3AlgorithmId, "BLAKE3", "BLAKE3", "b3", 32, sizeof(BLAKE3Context), BLAKE3StartOf,
        BLAKE3AddTo, BLAKE3FinishOf, nullptr},
    SHA3Variant<SHA3_224AlgorithmId, 28>("SHA3-224", "sha3-224"),
    SHA3Variant<SHA3_256AlgorithmId, 32>("SHA3-256", "sha3-256"),
    SHA3Variant<SHA3_384AlgorithmId, 48>("SHA3-384", "sha3-384"),
    SHA3Variant<SHA3_512AlgorithmId, 64>("SHA3-512", "sha3-512"),
    // Tags and extensions as xxhsum writes them; CRC32's files are SFV files.
    HashAlgorithm{CRC32CatalogueId, "CRC32", "CRC32", "sfv", CRC32DigestLength, sizeof(DigestContext),
        CRC32StateStart, CRC32StateAdd, CRC32StateFinish, nullptr},
    HashAlgorithm{XXH3_64CatalogueId, "XXH3-64", "XXH3", "xxh3", XXH3_64DigestLength, sizeof(XXH3State),
        XXH3StateStart, XXH3StateAdd, XXH3StateFinish64, nullptr},
    HashAlgorithm{XXH3_128CatalogueId, "XXH3-128", "XXH128", "xxh128", XXH3_128DigestLength, sizeof(XXH3State),
        XXH3StateStart, XXH3StateAdd, XXH3StateFinish128, nullptr},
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
