#pragma once

// The state of one job of the HashEngine, shared by the owner's thread and the
// job's threads: each holds it through a shared_ptr, so a thread left behind
// in a hanging read still has everything it touches when it comes back.
//
// Every callback runs under `reportLock` and only while `stopped` is false;
// Stop sets it under the same lock, so once Stop has returned no callback is
// running and none will start.

#include "enginehooks.h"
#include "hashengine.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

struct EngineJob {
    EngineJob(std::vector<std::string> fileNames, const HashAlgorithm* jobAlgorithm, JobCallbacks jobCallbacks,
        EngineHooks engineHooks);

    // Read-only once the job's threads run.
    const std::vector<std::string> files;
    const HashAlgorithm* const algorithm; // null: no such algorithm
    const EngineHooks hooks;

    // The next file of the list no thread has taken yet, if any.
    std::optional<std::size_t> TakeFile();

    // Whether the job was stopped; threads look at it between reads and pieces.
    bool Stopping() const { return stopping.load(std::memory_order_relaxed); }

    // The callbacks, each run only while the job is not stopped.
    void Report(const FileResult& result);
    // Counts `bytes` more hashed and reports progress when the last report is
    // ProgressInterval old.
    void Hashed(std::uint64_t bytes);
    // The final progress and `finished`.
    void Finish();
    // Whether Finish has begun: the job no longer runs.
    bool Finished() const { return finished.load(); }

    // Owner's thread: no callback runs once this returns. The callbacks are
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

    // Whether a file of the job lies on a rotational disk: set before the
    // workers start. Then the readers take turns at the disk, one read at a
    // time (diskTurn), so its heads stay on one file; what the system holds
    // in memory already they read at once, side by side.
    bool rotational = false;
    mutable std::mutex diskTurn;

    // The job's first thread, which the owner's thread joins once it has
    // ended or detaches, left to end on its own.
    std::thread thread;

private:
    void ReportProgress(); // with reportLock held

    std::atomic<std::size_t> nextFile{0};
    std::atomic<bool> stopping{false};
    std::atomic<std::uint64_t> bytesDone{0};
    std::atomic<std::int64_t> lastProgress; // steady clock, nanoseconds
    std::size_t filesDone = 0;              // under reportLock

    std::mutex reportLock;
    bool stopped = false; // under reportLock
    JobCallbacks callbacks; // under reportLock

    std::mutex endLock;
    std::condition_variable endSignal;
    std::atomic<bool> ended{false};
    std::atomic<bool> finished{false};
};
