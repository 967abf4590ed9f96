#pragma once

// The digest of what a stream delivers, read on the caller's thread as it
// comes: standard input, or a named file the engine does not read (a FIFO,
// a device), or one it could not read, whose failure is then told in the
// system's words.

#include "console.h"
#include "hash/catalogue.h"

#include <atomic>
#include <string>

struct StreamDigest {
    bool digested = false;
    DigestBuffer digest{};
    std::string error; // why not, when not stopped
};

StreamDigest DigestStandardInput(const HashAlgorithm& algorithm, Console& console, const std::atomic<bool>& stop);
StreamDigest DigestNamedStream(const HashAlgorithm& algorithm, const std::string& utf8Name,
                               const std::atomic<bool>& stop);
