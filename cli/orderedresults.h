#pragma once

// The engine's results, handed to the command in the order of its list,
// while the engine reports them in any order. Only the results that came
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
    // The callbacks that feed this; it must outlive the job.
    JobCallbacks Callbacks();

    // The result of file `index` once it has come, waiting up to `wait`;
    // nothing when it has not come by then.
    std::optional<FileResult> Take(std::size_t index, std::chrono::milliseconds wait);

    JobProgress Progress() const;

private:
    mutable std::mutex lock_;
    std::condition_variable arrived_;
    std::map<std::size_t, FileResult> waiting_;
    JobProgress progress_;
};
