#pragma once

// Runs HashEngine jobs in tests: collects every callback under a lock, waits
// for the end with a generous bound, and notes any callback that came after
// the test said the job was stopped.

#include "engine/enginehooks.h"
#include "engine/hashengine.h"
#include "hash/mem_util.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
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
    std::atomic<bool> stopReturned{false};
    std::atomic<int> lateCallbacks{0}; // callbacks after stopReturned was set

    JobCallbacks Callbacks()
    {
        JobCallbacks callbacks;
        callbacks.fileDone = [this](const FileResult& result) {
            Late();
            const std::lock_guard guard(lock);
            fileDoneAfterFinished += finished;
            results.push_back(result);
            changed.notify_all();
        };
        callbacks.progress = [this](const JobProgress& figures) {
            Late();
            const std::lock_guard guard(lock);
            progress.push_back(figures);
            changed.notify_all();
        };
        callbacks.finished = [this] {
            Late();
            const std::lock_guard guard(lock);
            ++finished;
            changed.notify_all();
        };
        return callbacks;
    }

    void Late()
    {
        if (stopReturned)
            ++lateCallbacks;
    }

    // Waits until `done` holds (under the lock) or the bound passes.
    template <class Condition>
    bool WaitFor(Condition done)
    {
        std::unique_lock guard(lock);
        return changed.wait_for(guard, EndBound, [&] { return done(*this); });
    }

    bool WaitForFinish()
    {
        return WaitFor([](const JobRecord& record) { return record.finished > 0; });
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
inline bool RunToEnd(const std::vector<std::string>& files, HashAlgorithmId algorithm,
                     std::map<std::size_t, FileResult>& results)
{
    JobRecord record;
    HashEngine engine;
    engine.Start(files, algorithm, record.Callbacks());
    if (!record.WaitForFinish())
        return false;
    results = record.ByIndex();
    return true;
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
