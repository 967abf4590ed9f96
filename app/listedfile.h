#pragma once

// A row of the result list: the file it names and what became of it.

#include "engine/checksumlines.h"
#include "engine/results.h"

#include <string>
#include <utility>

struct ListedFile {
    enum class State { Waiting, Done, Stopped };
    std::string path;
    std::string name; // as the row shows it, before it is made visible
    State state = State::Waiting;
    FileResult result;
    HashAlgorithmId algorithm = MD5AlgorithmId;
    // The digest it should have: from a checksum file, or pasted.
    bool expected = false;
    ChecksumEntry expectation;

    // Whether it has a digest, and its checksum line's content under `lineName`.
    bool HasDigest() const { return state == State::Done && result.digestLength > 0; }
    ChecksumEntry Line(std::string lineName) const
    {
        ChecksumEntry entry;
        entry.algorithm = algorithm;
        entry.digest = result.digest;
        entry.digestLength = result.digestLength;
        entry.name = std::move(lineName);
        return entry;
    }
};
