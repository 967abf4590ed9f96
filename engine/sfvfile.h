#pragma once

// SFV files as the Windows tools write them: a header of `;` comments, then
// one `name CRC` line per file, the CRC in eight upper-case hexadecimal
// digits, every line ended by CR LF. cksfv and the Windows tools read them.
// No Qt, no files: the text only. They are read with the other checksum
// files (checksumlines.h).

#include "checksumlines.h"

#include <string>
#include <string_view>
#include <vector>

struct SfvText {
    std::string text;
    // Entries left out: of another algorithm than CRC32, or with a name an
    // SFV line cannot hold (a line break in it).
    std::size_t leftOut = 0;
};

// The SFV file of `entries`, its header naming `program` and `when` (the
// date and time it is written, as the caller shows them).
SfvText WriteSfvFile(const std::vector<ChecksumEntry>& entries, std::string_view program, std::string_view when);
