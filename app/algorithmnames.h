#pragma once

// The algorithms the window offers, in the order of its "Verfahren" choice,
// with the names it shows, stores and writes ("SHA-256").

#include "hash/hash.h"

#include <array>
#include <string_view>

struct AlgorithmChoice {
    HashAlgorithmId id;
    std::string_view name;
};

inline constexpr std::array<AlgorithmChoice, 6> AlgorithmChoices = {{
    {MD5AlgorithmId, "MD5"},
    {SHA1AlgorithmId, "SHA-1"},
    {SHA224AlgorithmId, "SHA-224"},
    {SHA256AlgorithmId, "SHA-256"},
    {SHA384AlgorithmId, "SHA-384"},
    {SHA512AlgorithmId, "SHA-512"},
}};

inline std::string_view AlgorithmName(HashAlgorithmId id)
{
    for (const AlgorithmChoice& choice : AlgorithmChoices)
        if (choice.id == id)
            return choice.name;
    return AlgorithmChoices[0].name;
}

// The algorithm named `name`; MD5, the program's own, for any other text.
inline HashAlgorithmId AlgorithmNamed(std::string_view name)
{
    for (const AlgorithmChoice& choice : AlgorithmChoices)
        if (choice.name == name)
            return choice.id;
    return MD5AlgorithmId;
}
