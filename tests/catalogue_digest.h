#pragma once

// Digests of messages through the catalogue, whole and in pieces, for the
// tests of the algorithms that have no registry slot; and the lower-case hex
// text and generated messages the hash tests share.

#include "hash/catalogue.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

inline std::string HexOf(const std::uint8_t* bytes, std::size_t length)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (std::size_t i = 0; i < length; ++i) {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
    }
    return text;
}

// The digest of `message`, added in the pieces that start at `cuts` (sorted,
// each within the message); no cuts adds it whole.
inline std::string CatalogueDigestCut(const HashAlgorithm& algorithm, const std::vector<std::uint8_t>& message,
                                      const std::vector<std::size_t>& cuts = {})
{
    HashState state;
    algorithm.Start(state);
    std::size_t at = 0;
    for (std::size_t cut : cuts) {
        algorithm.Add(state, message.data() + at, cut - at);
        at = cut;
    }
    algorithm.Add(state, message.data() + at, message.size() - at);
    DigestBuffer digest{};
    algorithm.Finish(state, digest);
    return HexOf(digest.data(), algorithm.DigestLength);
}

// The digest of `message` added one byte at a time.
inline std::string CatalogueDigestBytewise(const HashAlgorithm& algorithm, const std::vector<std::uint8_t>& message)
{
    HashState state;
    algorithm.Start(state);
    for (std::uint8_t byte : message)
        algorithm.Add(state, &byte, 1);
    DigestBuffer digest{};
    algorithm.Finish(state, digest);
    return HexOf(digest.data(), algorithm.DigestLength);
}

inline std::vector<std::uint8_t> BytesOf(const std::string& text)
{
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

// `length` bytes from a xorshift generator started at `start` (never 0).
inline std::vector<std::uint8_t> XorshiftBytes(std::size_t length, std::uint32_t start)
{
    std::vector<std::uint8_t> bytes(length);
    std::uint32_t x = start;
    for (auto& b : bytes) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = static_cast<std::uint8_t>(x >> 24);
    }
    return bytes;
}

// A message of `length` bytes from a simple generator seeded by `seed`.
inline std::vector<std::uint8_t> PseudoRandomBytes(std::size_t length, std::uint32_t seed)
{
    return XorshiftBytes(length, seed * 2654435761u + 1);
}
