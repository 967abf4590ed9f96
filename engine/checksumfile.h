#pragma once

// Checksum files: every line of a file that md5sum, sha256sum, cksum -a,
// xxhsum, the SFV tools or this program's report wrote, read into entries to
// check. No Qt.
//
// Lines end in LF or CR LF. A line that is not valid UTF-8 is read as
// Windows-1252, unless its name's own bytes name a file beside it (see
// ChecksumParser::TakeBytesNames). Blank lines and # comments are passed over; any other line
// that is none of the known forms is counted, never fatal. This program's own
// report (a five-line header, then digest, maybe a result, and the name in
// the column the header's "Dateiname" stands in, with the escapes the report
// shows names with undone) is read as well.
//
// Memory stays bounded by the entries kept: a line longer than
// LongestChecksumLine is counted as not understood without being held whole.
// ChecksumFileReader (checksumreader.h) reads a file this way on a thread of
// its own and hands the entries over as they come.

#include "boundedlines.h"
#include "checksumlines.h"

#include "platform/fileaccess.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

inline constexpr std::size_t LongestChecksumLine = 64 * 1024;

struct ChecksumFileContent {
    std::vector<ChecksumEntry> entries; // in the file's order
    std::size_t notUnderstood = 0;      // lines of none of the forms
};

// Reads a checksum file piece by piece, as it arrives.
class ChecksumParser {
public:
    // `untagged` tells the algorithm of lines without a tag (checksumlines.h);
    // this program's report names its own in its first line, which comes first.
    explicit ChecksumParser(UntaggedDigests untagged = {}) : untagged_(untagged) {}
    void Feed(std::string_view bytes);
    // The entries read since the last call (or the start), handed over so
    // the parser keeps none of them; lines counted stay counted.
    std::vector<ChecksumEntry> TakeEntries();
    std::size_t NotUnderstood() const { return content_.notUnderstood; }
    // The last line, also without a line end, and all that was read and not
    // taken.
    ChecksumFileContent Finish();
    // Where a line is not UTF-8, its name's own bytes are taken instead of
    // its Windows-1252 reading when `held(bytes)` says a file of them is
    // there (see ChecksumNamesBeside).
    void TakeBytesNames(std::function<bool(const std::string&)> held) { bytesNameHeld_ = std::move(held); }

private:
    void Ended(std::string_view line, bool overlong);
    void Line(std::string_view line);
    bool ReportLine(std::string_view line);

    UntaggedDigests untagged_;
    ChecksumFileContent content_;
    BoundedLines lines_{"\n", LongestChecksumLine};
    std::size_t linesRead_ = 0;
    bool report_ = false;
    std::size_t nameColumn_ = 0;
    std::function<bool(const std::string&)> bytesNameHeld_;
};

// Whether a name of a line of the checksum file `utf8Name` is held by its
// folder, as md5sum -c run there takes the name; null on Windows, where a
// name that is not UTF-8 names no file. Only ever asks the file system about a
// name; never opens one.
std::function<bool(const std::string&)> ChecksumNamesBeside(const std::string& utf8Name);

// The entries of a whole text.
ChecksumFileContent ParseChecksumText(std::string_view text, UntaggedDigests untagged = {});

struct ChecksumFileRead {
    OpenResult open = OpenResult::Opened; // why the file did not open
    bool complete = false;                // opened and read to its end
    ChecksumFileContent content;
};

// How much of a checksum file is read at a time.
inline constexpr std::size_t ChecksumFilePiece = 256 * 1024;

// Reads the open `file` from its start to its end through `read`, a piece of
// ChecksumFilePiece at a time, into `parser`; after each piece `goOn(bytes
// read so far)` says whether to read on. Whether the end was reached (false
// when a read kept failing or `goOn` said no).
bool FeedChecksumFile(const DigestFile& file, FileReadFunction read, ChecksumParser& parser,
                      const std::function<bool(std::uint64_t)>& goOn);

// Opens `utf8Name` with the digesting rules (plain disk files only, never
// waiting on a FIFO or device) and reads it whole, entries and all.
// Lines without a tag are told by the file's name, then by `chosen`.
ChecksumFileRead ReadChecksumFile(const std::string& utf8Name, HashAlgorithmId chosen = 0);
