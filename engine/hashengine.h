#pragma once

// HashEngine: the digests of many files, computed on worker threads while the
// caller's thread goes on with its own work. No Qt: the window adapts it
// through queued signals, and its tests run on every system.
//
// A job is a list of files (UTF-8 names, lent through a FileList, so a list
// of a million names costs its owner no copy) and one algorithm of the
// catalogue.
// Each file is read with the same rules as FileMD5 (until a read gives 0
// bytes, or less than asked right where the file ended when it was opened,
// so a file that claims less than it holds is read whole; plain disk files only; failing and
// interrupted reads retried a bounded number of times), so an MD5 job gives
// exactly FileMD5's digest for every file.
//
// The owner takes the results in batches (Take), as it takes the entries of
// a checksum file reader and the files of a gathering: `ready` tells it that
// something waits.
//
// Threads: Start, Stop, Take, Running and the destructor belong to one
// thread, the owner's. `ready` runs on the engine's threads; it must return
// quickly and must not call the engine. Once Stop (or the destructor) has
// returned, `ready` runs no more for the stopped job, and neither waits for a
// read that hangs: a worker stuck in the system is left behind and ends on
// its own.

#include "filelist.h"
#include "results.h"

#include "hash/catalogue.h"

#include <cstddef>
#include <functional>
#include <memory>

class HashEngine {
public:
    HashEngine();
    // Stops a running job (see Stop).
    ~HashEngine();
    HashEngine(const HashEngine&) = delete;
    HashEngine& operator=(const HashEngine&) = delete;

    // Starts digesting `files` (a list, never null) with the catalogue's
    // algorithm `algorithm` (an id of no algorithm gives every file
    // Unreadable); the job's threads hold the list until they end. `ready`
    // runs when results, new figures or the end wait since the last Take; at
    // most once between two Takes. A job still running is stopped first. An
    // empty list finishes at once.
    void Start(std::shared_ptr<const FileList> files, HashAlgorithmId algorithm, std::function<void()> ready);

    // Stops the running job, if any, and returns at once: `ready` of it does
    // not run after this returns; results not taken are dropped.
    void Stop();

    // Up to `most` of the results not yet taken; the batch that empties the
    // queue carries the latest figures, and that of a finished job its end.
    // The figures come at most about every 50 ms while the job runs, and
    // once more with its end.
    DigestBatch Take(std::size_t most);

    // Whether a job has been started and neither stopped nor its end taken.
    bool Running() const;

    // The jobs started from now on use at most `most` workers (a reader and
    // a hasher each); 0, the default, as many as the processors the process may
    // run on and the list can use.
    void LimitWorkers(std::size_t most) { workerLimit = most; }

private:
    struct Job;
    std::shared_ptr<Job> job;
    std::size_t workerLimit = 0;
    bool endTaken = false;
};
