#pragma once

// What the engine's services hand to their owner: the hashing engine's file
// results and figures, the files a gathering found, the entries a checksum
// file reader read. Each service hands them over in the same shape, a batch
// taken at a time: the next items in order, whether more wait already, and
// the service's end with its last batch.

#include "checksumlines.h"

#include "hash/hash.h"
#include "platform/fileaccess.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What became of one file of a hashing job.
enum class FileOutcome {
    Digested,   // digest holds the digest of every byte read
    Changed,    // digested, but the file's size or modification time changed
                // while it was read: the digest covers no state the file had
    Missing,    // no such file (or a name no system call takes)
    NotAFile,   // a folder, FIFO, socket, device or other non-disk file
    Unreadable, // could not be opened, or a read kept failing
};

struct FileResult {
    std::size_t index = 0;        // the file's position in the job's list
    FileOutcome outcome = FileOutcome::Unreadable;
    DigestBuffer digest{};        // bytes 0 to digestLength - 1 when digested
    std::size_t digestLength = 0; // 0 when the file has no digest
};

struct JobProgress {
    std::uint64_t bytesDone = 0;  // bytes read and hashed so far
    std::uint64_t bytesTotal = 0; // the sizes the files claimed at the start;
                                  // bytesDone may pass it (a growing or kernel file)
    std::size_t filesDone = 0;
    std::size_t filesTotal = 0;
};

// What one take from a hashing job hands over.
struct DigestBatch {
    std::vector<FileResult> results;     // files done since the last take, in the order they were done
    std::optional<JobProgress> progress; // the latest figures, when they changed; only in a batch
                                         // that empties the queue, so they follow the files they count
    bool more = false;                   // further results wait already
    bool finished = false;               // the job is over and this batch was its last
};

struct GatheredFile {
    std::string path; // the name to open
    std::string name; // the name to show: the file's name part, or its path below
                      // the folder, its parts joined by "/" on every system
};

// What one take from a gathering hands over.
struct GatherBatch {
    std::vector<GatheredFile> files; // the next ones, in the list's order
    bool more = false;               // further files wait already
    bool finished = false;           // the listing is over and this batch was its last
};

// How a checksum file read ended.
struct ChecksumReadEnd {
    OpenResult open = OpenResult::Opened; // why the file did not open
    bool complete = false;                // opened and read to its end
};

// What one take from a checksum file reader hands over.
struct ChecksumBatch {
    std::vector<ChecksumEntry> entries; // the next ones, in the file's order
    std::uint64_t bytesRead = 0;        // of the file so far
    std::uint64_t bytesTotal = 0;       // the size the file claimed when it opened
    std::size_t notUnderstood = 0;      // lines of none of the forms so far
    bool more = false;                  // further entries wait already
    std::optional<ChecksumReadEnd> end; // the read is over and this batch was its last
};
