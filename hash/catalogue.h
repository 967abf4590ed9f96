#pragma once

// The catalogue: every algorithm of the library in one table, in the order a
// user is offered them. The engine, the window, the checksum files and the
// command line enumerate it; no other list of algorithms exists.
//
// The registry's algorithms (MD5 and the SHA family) run their units' own
// operations on a DigestContext, the same ones their descriptors name; the
// registry's slots are not read, so a running job never meets the start-up
// that fills them. Algorithms whose working record does not fit a
// DigestContext bring a record of their own size; every record fits a
// HashState.

#include "hash.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

// Room and alignment for the working record of any algorithm of the catalogue.
inline constexpr std::size_t MaxHashStateSize = 2048;
struct alignas(64) HashState {
    std::uint8_t Bytes[MaxHashStateSize];
};

// Catalogue ids of algorithms that have no registry slot: 16 and up, so they
// never meet a HashAlgorithmId of the registry (0 to 8).
inline constexpr HashAlgorithmId FirstCatalogueOnlyId = 16;

// The fast checksums, which find damaged data but not forged data.
inline constexpr HashAlgorithmId CRC32CatalogueId = 32;
inline constexpr HashAlgorithmId XXH3_64CatalogueId = 33;
inline constexpr HashAlgorithmId XXH3_128CatalogueId = 34;

struct HashAlgorithm {
    HashAlgorithmId Id = 0;          // the registry's id, or FirstCatalogueOnlyId and up
    std::string_view Name;           // shown, stored in the settings, written: "SHA-256"
    std::string_view Tag;            // of BSD lines ("SHA256 (name) = ..."): "SHA256"
    std::string_view Extension;      // of checksum files, without the dot: "sha256"
    std::uint16_t DigestLength = 0;  // bytes, at most sizeof(DigestBuffer)
    std::size_t StateSize = 0;       // bytes of the working record, at most MaxHashStateSize

    // Start (the record's bytes need no zeroing first), add `length` bytes
    // (any number, 0 too), finish on whole bytes. The record is a HashState.
    void (*Start)(HashState& state) = nullptr;
    void (*Add)(HashState& state, const void* data, std::size_t length) = nullptr;
    void (*Finish)(HashState& state, DigestBuffer& digest) = nullptr;
    // Finish after 1 to 7 extra bits (the top `bitCount` bits of `bits`);
    // null where the algorithm defines no message of a bit length.
    void (*FinishBits)(HashState& state, DigestBuffer& digest, std::uint8_t bits, std::int32_t bitCount) = nullptr;
};

// Every algorithm, MD5 first.
std::span<const HashAlgorithm> HashCatalogue();

// The algorithm of catalogue id `id`; null for none.
const HashAlgorithm* HashAlgorithmOfId(HashAlgorithmId id);

// The algorithm whose Name is `name` exactly ("SHA-256"); null for none.
const HashAlgorithm* HashAlgorithmNamed(std::string_view name);

// The algorithm a user or a file means by `text`: its Name, Tag or Extension
// in any case, with or without hyphens ("sha256", "SHA-256", "Sha256");
// null for none.
const HashAlgorithm* HashAlgorithmOfText(std::string_view text);
