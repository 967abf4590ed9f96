#pragma once

// FileGathering: the files a drop or a command line names, listed on a thread
// of its own, since a folder may hold a hundred thousand files, or lie on a
// network share that answers slowly. No Qt.
//
// Each item is a file or a folder (UTF-8 names, the system's separators). A
// file, or anything else that is not a folder, is listed as it is, under its
// own name part: the hashing engine tells what it is. A folder gives every
// regular file below it, hidden ones too, in the order a file manager lists
// them (NaturalPathLess: "bild 2" before "bild 10", case and accents folded),
// each shown by its path relative to that folder ("2024/bild 01.jpg"). Below a folder, links to files
// count as files; links to folders are not followed, so a link back up makes
// no loop; FIFOs, sockets and devices are left out, and a subfolder that cannot
// be read is skipped without ending the walk.
//
// The owner takes the files found in batches (Take), as it takes the results
// of the hashing engine and the entries of a checksum file reader: `ready`
// tells it that the list is there.
//
// Threads: Start, Stop, Take, Running and the destructor belong to one
// thread, the owner's. `ready` runs on the gathering's thread and must return
// quickly; once Stop (or the destructor) has returned it runs no more, and
// neither waits for a folder that hangs.

#include "results.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The whole listing, on the caller's thread. Gives up, with what it has, as
// soon as `stop` is set.
std::vector<GatheredFile> GatherFiles(const std::vector<std::string>& items, const std::atomic<bool>& stop);

class FileGathering {
public:
    FileGathering() = default;
    // Stops a running gathering, giving its thread EndGrace to end.
    ~FileGathering();
    FileGathering(const FileGathering&) = delete;
    FileGathering& operator=(const FileGathering&) = delete;

    // Lists `items` on a new thread; `ready` runs once, when the list is
    // whole. A gathering still running is stopped first.
    void Start(std::vector<std::string> items, std::function<void()> ready);
    // Stops the running gathering, if any, and returns at once; files not
    // taken are dropped.
    void Stop();
    // Up to `most` of the files found and not yet taken, once the list is
    // whole; the batch that empties it holds the end.
    GatherBatch Take(std::size_t most);
    // Whether a gathering has been started and neither stopped nor its end taken.
    bool Running() const;

private:
    struct State;
    void Release(bool waitBriefly);
    std::shared_ptr<State> state_;
};
