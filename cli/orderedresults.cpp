#include "orderedresults.h"

namespace {

// Results taken from the engine at a time.
constexpr std::size_t BatchSize = 1024;

} // namespace

void OrderedResults::Start(std::vector<std::string> files, HashAlgorithmId algorithm, std::size_t workers)
{
    engine_.LimitWorkers(workers);
    engine_.Start(FileListOf(std::move(files)), algorithm, [this] {
        {
            const std::lock_guard guard(lock_);
            ready_ = true;
        }
        told_.notify_one();
    });
}

void OrderedResults::Collect()
{
    {
        // Cleared before taking: a `ready` during the take is seen on the next wait.
        const std::lock_guard guard(lock_);
        ready_ = false;
    }
    for (;;) {
        DigestBatch batch = engine_.Take(BatchSize);
        for (FileResult& result : batch.results)
            waiting_.emplace(result.index, std::move(result));
        if (batch.progress)
            progress_ = *batch.progress;
        if (!batch.more)
            return;
    }
}

std::optional<FileResult> OrderedResults::Take(std::size_t index, std::chrono::milliseconds wait)
{
    const auto until = std::chrono::steady_clock::now() + wait;
    for (;;) {
        const auto found = waiting_.find(index);
        if (found != waiting_.end()) {
            FileResult result = found->second;
            waiting_.erase(found);
            return result;
        }
        {
            std::unique_lock guard(lock_);
            if (!told_.wait_until(guard, until, [this] { return ready_; }))
                return std::nullopt;
        }
        Collect();
    }
}
