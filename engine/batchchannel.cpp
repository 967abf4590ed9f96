#include "batchchannel.h"

#include "job.h"

#include <chrono>

namespace {

// How often a waiting thread looks whether its job was stopped: Stop does not
// know the channels, and a stopped job's threads need only end soon, not at
// once.
constexpr std::chrono::milliseconds StopPoll{20};

} // namespace

BatchChannel::BatchChannel(std::size_t batches, std::size_t capacity)
{
    for (std::size_t i = 0; i < batches; ++i) {
        storage_.push_back(std::make_unique<Batch>(capacity));
        empty_.push_back(storage_.back().get());
    }
}

Batch* BatchChannel::TakeEmpty(const EngineJob& job)
{
    std::unique_lock lock(lock_);
    while (empty_.empty()) {
        if (job.Stopping())
            return nullptr;
        changed_.wait_for(lock, StopPoll);
    }
    if (job.Stopping())
        return nullptr;
    Batch* batch = empty_.front();
    empty_.pop_front();
    batch->used = 0;
    batch->laneBytes = 0;
    batch->pieces.clear();
    batch->mappings.clear();
    return batch;
}

void BatchChannel::PassFull(Batch* batch)
{
    {
        const std::lock_guard lock(lock_);
        full_.push_back(batch);
    }
    changed_.notify_all();
}

void BatchChannel::Close()
{
    {
        const std::lock_guard lock(lock_);
        closed_ = true;
    }
    changed_.notify_all();
}

Batch* BatchChannel::TakeFull(const EngineJob& job)
{
    std::unique_lock lock(lock_);
    while (full_.empty()) {
        if (closed_ || job.Stopping())
            return nullptr;
        changed_.wait_for(lock, StopPoll);
    }
    if (job.Stopping())
        return nullptr;
    Batch* batch = full_.front();
    full_.pop_front();
    return batch;
}

void BatchChannel::GiveBack(Batch* batch)
{
    // Whoever gives a batch back is done with its bytes: mapped ones go at
    // once, not when the reader next fills it.
    batch->mappings.clear();
    {
        const std::lock_guard lock(lock_);
        empty_.push_back(batch);
    }
    changed_.notify_all();
}
