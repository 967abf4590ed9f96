#pragma once

// A hashing job's results, handed to the command in the order of its list,
// while the engine finishes them in any order. Only the results that came
// before their turn are held, so a list of a million files costs its names
// and the few results ahead of the one awaited.

#include "engine/hashengine.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <map>
#include <mutex>
#include <optional>

class OrderedResults {
public:
    // Digests `files` with `algorithm` on at most `workers` workers (0: as
    // many as the processors the process may run on and the list can use).
    void Start(std::vector<std::string> files, HashAlgorithmId algorithm, std::size_t workers);

    // The result of file `index` once it has come, waiting up to `wait`;
    // nothing when it has not come by then.
    std::optional<FileResult> Take(std::size_t index, std::chrono::milliseconds wait);

    // Takes what the engine holds already, without waiting, so the figures
    // are the latest.
    void Collect();

    JobProgress Progress() const { return progress_; }

private:
    std::mutex lock_;
    std::condition_variable told_;
    bool ready_ = false; // under lock_: the engine has something since the last Collect
    std::map<std::size_t, FileResult> waiting_;
    JobProgress progress_;
    // Last, so it is stopped before what its `ready` touches goes.
    HashEngine engine_;
};
