#include "diskturn.h"

DiskTurn::Held::~Held()
{
    if (!turn_)
        return;
    {
        const std::lock_guard guard(turn_->lock_);
        turn_->taken_ = false;
    }
    turn_->freed_.notify_one();
}

DiskTurn::Held DiskTurn::Take(std::chrono::milliseconds longest)
{
    std::unique_lock guard(lock_);
    if (!freed_.wait_for(guard, longest, [this] { return !taken_; }))
        return Held(nullptr);
    taken_ = true;
    return Held(this);
}
