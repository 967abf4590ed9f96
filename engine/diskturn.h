#pragma once

// The turn at a rotational disk that the readers of a job take, one read at
// a time, so the disk's heads stay on one file. A reader waits for the turn
// only so long: far beyond one read of a batch from a spinning disk, so only
// a turn whose read hangs lasts that long, and then the reader goes to the
// disk without it. A read that hangs holds its own thread only, not every
// file of the job behind it.
//
// Written on a condition variable rather than a timed mutex: the sanitizer
// of the thread tests does not follow a timed mutex's locking.

#include <chrono>
#include <condition_variable>
#include <mutex>

class DiskTurn {
public:
    // The turn while it lives, if it was had; released at its end.
    class Held {
    public:
        explicit Held(DiskTurn* turn) : turn_(turn) {}
        ~Held();
        Held(const Held&) = delete;
        Held& operator=(const Held&) = delete;

    private:
        DiskTurn* turn_; // null: gone on without the turn
    };

    // The turn, waited for at most `longest`. Any thread.
    [[nodiscard]] Held Take(std::chrono::milliseconds longest);

private:
    std::mutex lock_;
    std::condition_variable freed_;
    bool taken_ = false; // under lock_
};
