#pragma once

// The state of one job of the HashEngine, shared by the owner's thread and the
// job's threads: each holds it through a shared_ptr, so a thread left behind
// in a hanging read still has everything it touches when it comes back.
//
// The results wait in a queue under `reportLock` until the owner takes them;
// `ready` runs under the same lock and only while `stopped` is false. Stop
// sets it under that lock, so once Stop has returned `ready` is not running
// and will not start.

#include "diskturn.h"
#include "enginehooks.h"
#include "filelist.h"
#include "platform/fileaccess.h"
#include "results.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

struct EngineJob {
    EngineJob(std::shared_ptr<const FileList> fileNames, const HashAlgorithm* jobAlgorithm,
              std::function<void()> readyCall, EngineHooks engineHooks);

    // Read-only once the job's threads run.
    const std::shared_ptr<const FileList> files;
    const HashAlgorithm* const algorithm; // null: no such algorithm
    const EngineHooks hooks;
    // The algorithm's lanes as the engine chose them (lanechoice.h), taken
    // on the owner's thread when the job is made: the job's threads never
    // look at the hash units' choices, which a later start-up rewrites.
    const std::size_t laneCount;           // 0: one stream a file
    const std::size_t laneGroupWidth;
    const std::size_t leastLanesWorthARun;

    // The next file of the list no thread has taken yet, if any.
    std::optional<std::size_t> TakeFile();

    // Whether the job was stopped; threads look at it between reads and pieces.
    bool Stopping() const { return stopping.load(std::memory_order_relaxed); }

    // Queues a file's result for the owner, while the job is not stopped.
    void Report(const FileResult& result);
    // Counts `bytes` more hashed and offers new figures when the last ones
    // are ProgressInterval old.
    void Hashed(std::uint64_t bytes);
    // The final figures and the end, after the last result.
    void Finish();

    // Owner's thread: up to `most` queued results, and the figures and the
    // end with the batch that empties the queue.
    DigestBatch Take(std::size_t most);

    // Owner's thread: `ready` does not run once this returns. It is
    // destroyed here, on the owner's thread, not on whichever thread lets go
    // of the job last.
    void Stop();

    // The job's thread has returned (or will in a moment); wakes WaitForEnd.
    void MarkEnded();
    // Owner's thread: waits up to `grace` for MarkEnded; whether it came.
    bool WaitForEnd(std::chrono::milliseconds grace);
    bool Ended() const { return ended.load(); }

    std::atomic<std::uint64_t> bytesTotal{0};

    // At most this many workers, 0 for no limit: set before the job's thread starts.
    std::size_t workerLimit = 0;

    // What a look-up found of a file before any reader opens it: whether it
    // is there, a plain file and on a rotational disk. Readers of a
    // rotational disk take turns, one read at a time (diskTurn), so its heads
    // stay on one file; what the system holds in memory already they read at
    // once, side by side.
    struct Facts {
        bool found = false;
        bool plain = false;
        bool rotational = false;
    };
    // Each file is looked up once, by whichever thread comes to it first: the
    // job's first thread, going down the list for the total size the progress
    // reports (bytesTotal grows by each size looked up), or the reader that
    // takes the file. File `index`'s facts, looked up here with `survey`
    // unless another thread did or does; then, with `needed`, its facts or
    // (while it is still asking) the system's answer to this one, without
    // waiting for the other, else nothing.
    std::optional<Facts> LookUp(std::size_t index, FileSurvey& survey, bool needed);
    // The disk turn (diskturn.h), waited for at most a second.
    DiskTurn::Held TakeDiskTurn() const;
    // The next piece of `file` at `position`, read with the job's read. On a
    // rotational disk a piece the system holds in memory is taken at once;
    // one that must come from the disk waits for the disk turn, so the heads
    // serve one file at a time.
    std::int64_t ReadAt(NativeFile file, bool rotational, void* buffer, std::size_t count,
                        std::int64_t position) const;
    mutable DiskTurn diskTurn;

    // The job's first thread, which the owner's thread joins once it has
    // ended or detaches, left to end on its own.
    std::thread thread;

private:
    void Tell(); // with reportLock held: runs `ready`, once until the next Take

    std::atomic<std::size_t> nextFile{0};
    std::atomic<bool> stopping{false};
    std::atomic<std::uint64_t> bytesDone{0};
    std::atomic<std::int64_t> lastProgress; // steady clock, nanoseconds
    std::size_t filesDone = 0;              // under reportLock

    std::mutex reportLock;
    bool stopped = false;               // under reportLock
    std::function<void()> ready;        // under reportLock
    bool told = false;                  // under reportLock: ready ran and no Take since
    std::deque<FileResult> queue;       // under reportLock: done, not yet taken
    bool progressChanged = false;       // under reportLock
    bool endWaits = false;              // under reportLock: finished, the end not yet taken

    // Of each file: 0 not looked up, 1 a thread looks it up, 2 its facts
    // are in facts_.
    std::unique_ptr<std::atomic<std::uint8_t>[]> lookups_;
    std::vector<Facts> facts_;

    std::mutex endLock;
    std::condition_variable endSignal;
    std::atomic<bool> ended{false};
};
