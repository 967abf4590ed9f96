#pragma once

// HashEngine: the digests of many files, computed on worker threads while the
// caller's thread goes on with its own work. No Qt: the window adapts it
// through queued signals, and its tests run on every system.
//
// A job is a list of files (UTF-8 names) and one algorithm of the registry.
// Each file is read with the same rules as FileMD5 (until a read gives 0
// bytes, whatever size the file claims; plain disk files only; failing and
// interrupted reads retried a bounded number of times), so an MD5 job gives
// exactly FileMD5's digest for every file.
//
// Threads: Start, Stop, Running and the destructor belong to one thread, the
// owner's. The callbacks run on the engine's threads; they must return quickly
// and must not call the engine. Once Stop (or the destructor) has returned,
// no callback of the stopped job runs any more, and neither waits for a read
// that hangs: a worker stuck in the system is left behind and ends on its own.

#include "hash/catalogue.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// What became of one file of a job.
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

struct JobCallbacks {
    // Once per file, as it is done; files finish in any order.
    std::function<void(const FileResult&)> fileDone;
    // Now and then while the job runs, at most about every 50 ms, and once
    // more with the final figures right before finished.
    std::function<void(const JobProgress&)> progress;
    // Once, after the job's last fileDone; never for a stopped job.
    std::function<void()> finished;
};

class HashEngine {
public:
    HashEngine();
    // Stops a running job (see Stop).
    ~HashEngine();
    HashEngine(const HashEngine&) = delete;
    HashEngine& operator=(const HashEngine&) = delete;

    // Starts digesting `files` with the catalogue's algorithm `algorithm`
    // (an id of no algorithm, or of a registry slot left empty, gives every
    // file Unreadable).
    // A job still running is stopped first. An empty list finishes at once.
    void Start(std::vector<std::string> files, HashAlgorithmId algorithm, JobCallbacks callbacks);

    // Stops the running job, if any, and returns at once: no callback of it
    // runs after this returns; files it had not reported get no report.
    void Stop();

    // Whether a job has been started and has neither finished nor been stopped.
    bool Running() const;

    // The jobs started from now on use at most `most` workers (a reader and
    // a hasher each); 0, the default, as many as the processor and the list
    // can use.
    void LimitWorkers(std::size_t most) { workerLimit = most; }

private:
    struct Job;
    std::shared_ptr<Job> job;
    std::size_t workerLimit = 0;
};
