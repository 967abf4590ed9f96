#pragma once

// A checksum file read for checking: its entries, each with its line's
// number for the messages, and the numbers of the lines not understood. The
// lines are read by the reader "Prüfen" uses, so every form the window
// reads (GNU, BSD tags, this program's report) is read here too; only names
// that are not UTF-8 are kept as the bytes they are on systems whose names
// are bytes, where md5sum wrote them so.

#include "console.h"

#include "engine/boundedlines.h"
#include "engine/checksumfile.h"

#include <atomic>
#include <cstddef>
#include <string>
#include <vector>

struct NumberedEntry {
    std::size_t line = 0; // from 1
    ChecksumEntry entry;
};

struct ChecksumListing {
    bool opened = false;
    std::string error; // why it could not be opened or read
    std::vector<NumberedEntry> entries;
    std::vector<std::size_t> badLines; // in order
};

// Splits bytes into lines (ending in LF, or NUL as md5sum -z ends them) and reads each; a line longer than
// LongestChecksumLine is counted as not understood without being held.
class ChecksumListingReader {
public:
    void Feed(std::string_view bytes);
    ChecksumListing Finish();

private:
    void Ended(std::string_view line, bool overlong);
    void Line(std::string_view line);

    ChecksumParser parser_;
    ChecksumListing listing_;
    // md5sum -z writes lines that end in NUL: they are lines here too.
    BoundedLines lines_{std::string_view("\n\0", 2), LongestChecksumLine};
    std::size_t number_ = 0;
};

// Reads `name` ("-": standard input) whole.
ChecksumListing ReadChecksumListing(const std::string& name, Console& console, const std::atomic<bool>& stop);
