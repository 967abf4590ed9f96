#include "catalogue.h"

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

static_assert(sizeof(DigestContext) <= MaxHashStateSize && alignof(DigestContext) <= alignof(HashState));

constexpr std::array Catalogue = {
    FromRegistry<MD5AlgorithmId>("MD5", "MD5", "md5", 16),
    FromRegistry<SHA1AlgorithmId>("SHA-1", "SHA1", "sha1", 20),
    FromRegistry<SHA224AlgorithmId>("SHA-224", "SHA224", "sha224", 28),
    FromRegistry<SHA256AlgorithmId>("SHA-256", "SHA256", "sha256", 32),
    FromRegistry<SHA384AlgorithmId>("SHA-384", "SHA384", "sha384", 48),
    FromRegistry<SHA512AlgorithmId>("SHA-512", "SHA512", "sha512", 64),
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
            return algorithm.Id >= HashRegistrySlots || HashRegistry[algorithm.Id] ? &algorithm : nullptr;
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
