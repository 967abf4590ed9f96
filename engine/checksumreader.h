#pragma once

// ChecksumFileReader: a checksum file read on a thread of its own while the
// owner's thread goes on with its own work; the owner takes the entries in
// batches as they come. No Qt: the window adapts it through a queued signal,
// and its tests run on every system.
//
// Memory stays bounded whatever the file holds: its text is never held
// whole (a piece of ChecksumFilePiece and at most one line of
// LongestChecksumLine at a time), and the reader waits while
// QueuedChecksumEntries entries wait to be taken, so a file of a million
// lines costs only what the owner keeps of it.
//
// Threads: Start, Stop, Take, Running and the destructor belong to one thread,
// the owner's. `ready` runs on the reader's thread; it must return quickly and
// must not call the reader. Once Stop (or the destructor) has returned,
// `ready` runs no more, and neither waits for a read that hangs: the thread
// stuck in the system is left behind and ends on its own.

#include "checksumfile.h"
#include "results.h"

#include "platform/fileaccess.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The entries read and not yet taken at which the reader waits for the owner.
inline constexpr std::size_t QueuedChecksumEntries = 16 * 1024;

class ChecksumFileReader {
public:
    ChecksumFileReader();
    // Stops a running read, giving its thread EndGrace to end.
    ~ChecksumFileReader();
    ChecksumFileReader(const ChecksumFileReader&) = delete;
    ChecksumFileReader& operator=(const ChecksumFileReader&) = delete;

    // Starts reading `utf8Name` (opened as files to digest are: plain disk
    // files only, never waiting on a FIFO or device) through `read`. `ready`
    // runs when the read has come on since the last Take (entries, or
    // only bytes of lines not understood) or has ended; at most once between
    // two Takes. A read still running is stopped first.
    // Lines without a tag are told by the file's name, then by `chosen`
    // (checksumlines.h).
    void Start(std::string utf8Name, std::function<void()> ready, HashAlgorithmId chosen = 0,
               FileReadFunction read = SystemFileRead);

    // Stops the running read, if any, and returns at once.
    void Stop();

    // Up to `most` of the entries read and not yet taken, and how far the
    // read has come; the batch that empties a finished read holds its end.
    ChecksumBatch Take(std::size_t most);

    // Whether a read was started and neither stopped nor its end taken.
    bool Running() const;

private:
    struct State;
    void Release(bool waitBriefly);
    std::shared_ptr<State> state_;
};
