#include "orderedresults.h"

JobCallbacks OrderedResults::Callbacks()
{
    JobCallbacks callbacks;
    callbacks.fileDone = [this](const FileResult& result) {
        {
            const std::lock_guard guard(lock_);
            waiting_.emplace(result.index, result);
        }
        arrived_.notify_one();
    };
    callbacks.progress = [this](const JobProgress& progress) {
        const std::lock_guard guard(lock_);
        progress_ = progress;
    };
    return callbacks;
}

std::optional<FileResult> OrderedResults::Take(std::size_t index, std::chrono::milliseconds wait)
{
    std::unique_lock guard(lock_);
    if (!arrived_.wait_for(guard, wait, [&] { return waiting_.contains(index); }))
        return std::nullopt;
    const auto found = waiting_.find(index);
    FileResult result = found->second;
    waiting_.erase(found);
    return result;
}

JobProgress OrderedResults::Progress() const
{
    const std::lock_guard guard(lock_);
    return progress_;
}
