#pragma once

// The names the window shows, stores and writes for the catalogue's
// algorithms ("SHA-256"), in the order of its "Verfahren" choice.

#include "hash/catalogue.h"

#include <string_view>

inline std::string_view AlgorithmName(HashAlgorithmId id)
{
    const HashAlgorithm* algorithm = HashAlgorithmOfId(id);
    return algorithm ? algorithm->Name : HashCatalogue().front().Name;
}

// The algorithm named `name`; MD5, the program's own, for any other text.
inline HashAlgorithmId AlgorithmNamed(std::string_view name)
{
    const HashAlgorithm* algorithm = HashAlgorithmNamed(name);
    return algorithm ? algorithm->Id : HashCatalogue().front().Id;
}

// The extension of a checksum file of `id`, as the tools name theirs.
inline std::string_view AlgorithmExtension(HashAlgorithmId id)
{
    const HashAlgorithm* algorithm = HashAlgorithmOfId(id);
    return algorithm ? algorithm->Extension : HashCatalogue().front().Extension;
}
