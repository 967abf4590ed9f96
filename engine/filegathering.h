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
// Threads: Start, Stop, Running and the destructor belong to one thread, the
// owner's. `done` runs on the gathering's thread and must return quickly;
// once Stop (or the destructor) has returned it runs no more, and neither
// waits for a folder that hangs.

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct GatheredFile {
    std::string path; // the name to open
    std::string name; // the name to show: the file's name part, or its path below
                      // the folder, its parts joined by "/" on every system
};

// The whole listing, on the caller's thread. Gives up, with what it has, as
// soon as `stop` is set.
std::vector<GatheredFile> GatherFiles(const std::vector<std::string>& items, const std::atomic<bool>& stop);

class FileGathering {
public:
    FileGathering() = default;
    ~FileGathering();
    FileGathering(const FileGathering&) = delete;
    FileGathering& operator=(const FileGathering&) = delete;

    // Lists `items` on a new thread and hands the list to `done`. A gathering
    // still running is stopped first.
    void Start(std::vector<std::string> items, std::function<void(std::vector<GatheredFile>)> done);
    // Stops the running gathering, if any, and returns at once.
    void Stop();
    // Whether a gathering has been started and has neither ended nor been stopped.
    bool Running() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};
