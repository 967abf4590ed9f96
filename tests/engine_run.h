#pragma once

// Runs HashEngine jobs in tests: takes every batch on the test's thread as
// the engine's `ready` asks, records them under a lock, waits for the end
// with a generous bound, and notes any `ready` that came after the test said
// the job was stopped.

#include "engine/checksumlines.h"
#include "engine/enginehooks.h"
#include "engine/hashengine.h"
#include "hash/mem_util.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

// What "does it end" allows: far beyond what any of these jobs needs, so only
// a job that hangs runs into it.
inline constexpr std::chrono::seconds EndBound{120};

struct JobRecord {
    std::mutex lock;
    std::condition_variable changed;
    std::vector<FileResult> results;
    std::vector<JobProgress> progress;
    int finished = 0;
    int fileDoneAfterFinished = 0;
    int readies = 0;
    HashEngine* source = nullptr;
    std::atomic<bool> stopReturned{false};
    std::atomic<int> lateCallbacks{0}; // readies after stopReturned was set

    // The `ready` of a job started on `engine`, whose batches this takes.
    std::function<void()> Ready(HashEngine& engine)
    {
        source = &engine;
        return [this] {
            Late();
            const std::lock_guard guard(lock);
            ++readies;
            changed.notify_all();
        };
    }

    void Late()
    {
        if (stopReturned)
            ++lateCallbacks;
    }

    // Waits until `done` holds (under the lock) or the bound passes, taking
    // what the engine has whenever it says so. Runs on the engine's owner's
    // thread.
    template <class Condition>
    bool WaitFor(Condition done)
    {
        const auto until = std::chrono::steady_clock::now() + EndBound;
        std::unique_lock guard(lock);
        for (;;) {
            // Counted before the take: a `ready` during it asks for another.
            const int seen = readies;
            TakeAll(guard);
            if (done(*this))
                return true;
            if (!changed.wait_until(guard, until, [&] { return readies != seen; }))
                return done(*this);
        }
    }

    bool WaitForFinish()
    {
        return WaitFor([](const JobRecord& record) { return record.finished > 0; });
    }

    // Takes every batch waiting, the lock let go meanwhile.
    void TakeAll(std::unique_lock<std::mutex>& guard)
    {
        if (source == nullptr || stopReturned)
            return;
        for (;;) {
            guard.unlock();
            DigestBatch batch = source->Take(97); // an odd size, so batches split the queue
            guard.lock();
            fileDoneAfterFinished += finished * static_cast<int>(batch.results.size());
            results.insert(results.end(), batch.results.begin(), batch.results.end());
            if (batch.progress)
                progress.push_back(*batch.progress);
            finished += batch.finished;
            if (!batch.more)
                return;
        }
    }

    // The results by index; fails the test on an index reported twice.
    std::map<std::size_t, FileResult> ByIndex()
    {
        const std::lock_guard guard(lock);
        std::map<std::size_t, FileResult> byIndex;
        for (const FileResult& result : results)
            EXPECT_TRUE(byIndex.emplace(result.index, result).second) << "index " << result.index << " twice";
        return byIndex;
    }
};

// Runs one job of `files` with `algorithm` under the hooks in force to its
// end and gives its results by index; false when it did not end in time.
inline bool RunToEnd(std::shared_ptr<const FileList> files, HashAlgorithmId algorithm,
                     std::map<std::size_t, FileResult>& results)
{
    JobRecord record;
    HashEngine engine;
    engine.Start(std::move(files), algorithm, record.Ready(engine));
    if (!record.WaitForFinish())
        return false;
    results = record.ByIndex();
    return true;
}

inline bool RunToEnd(const std::vector<std::string>& files, HashAlgorithmId algorithm,
                     std::map<std::size_t, FileResult>& results)
{
    return RunToEnd(FileListOf(files), algorithm, results);
}

// Upper-case hexadecimal text of a result's digest, as FileMD5 and md5sum.h give it.
inline std::string HexOf(const FileResult& result)
{
    std::string text = HexText(result.digest.data(), static_cast<std::int32_t>(result.digestLength));
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Puts the engine's hooks back to the system's after each test.
class EngineHooksGuard {
public:
    EngineHooksGuard() = default;
    ~EngineHooksGuard() { SetEngineHooks(EngineHooks{}); }
    EngineHooksGuard(const EngineHooksGuard&) = delete;
    EngineHooksGuard& operator=(const EngineHooksGuard&) = delete;
};

// A result of file `index` whose digest is `length` bytes, each `fill`.
inline FileResult Result(std::size_t index, FileOutcome outcome, std::size_t length, std::uint8_t fill)
{
    FileResult result;
    result.index = index;
    result.outcome = outcome;
    result.digestLength = length;
    for (std::size_t i = 0; i < length; ++i)
        result.digest[i] = fill;
    return result;
}

// A checksum file's entry for `name` whose digest bytes are each `fill`.
inline ChecksumEntry Entry(std::string name, HashAlgorithmId algorithm, std::uint8_t fill)
{
    ChecksumEntry entry;
    entry.algorithm = algorithm;
    entry.digestLength = DigestLengthOf(algorithm);
    for (std::size_t i = 0; i < entry.digestLength; ++i)
        entry.digest[i] = fill;
    entry.name = std::move(name);
    return entry;
}
