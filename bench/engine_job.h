#pragma once

// The wall time of one whole HashEngine job, from Start until its end is
// taken, its results taken as the window takes them, under the engine hooks
// in force.

#include "engine/hashengine.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

inline double EngineJobSeconds(const std::vector<std::string>& files, HashAlgorithmId algorithm)
{
    std::mutex lock;
    std::condition_variable told;
    int readies = 0;
    const auto start = std::chrono::steady_clock::now();
    HashEngine engine;
    engine.Start(FileListOf(files), algorithm, [&] {
        const std::lock_guard guard(lock);
        ++readies;
        told.notify_all();
    });
    for (bool finished = false; !finished;) {
        std::unique_lock guard(lock);
        told.wait(guard, [&] { return readies > 0; });
        readies = 0;
        guard.unlock();
        for (bool more = true; more;) {
            const DigestBatch batch = engine.Take(256);
            finished = finished || batch.finished;
            more = batch.more;
        }
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
