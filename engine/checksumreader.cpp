#include "checksumreader.h"

#include "servicethread.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <iterator>
#include <mutex>
#include <utility>

// What the reader's thread and the owner's thread share. The thread holds it
// through a shared_ptr, so a thread left behind in a hanging read still has
// everything it touches when it comes back.
struct ChecksumFileReader::State {
    State(std::string utf8Name, std::function<void()> readyCall, HashAlgorithmId chosenAlgorithm,
          FileReadFunction readFunction)
        : name(std::move(utf8Name)), chosen(chosenAlgorithm), read(readFunction), ready(std::move(readyCall))
    {
    }

    // The reader's thread.
    void Run();

    const std::string name;
    const HashAlgorithmId chosen;
    const FileReadFunction read;

    std::mutex lock;
    std::condition_variable changed;    // room in the queue, a stop, the thread's end
    std::function<void()> ready;        // under lock; dropped by Stop
    bool stopped = false;               // under lock
    bool told = false;                  // under lock: ready ran and no Take since
    std::deque<ChecksumEntry> queue;    // under lock: read, not yet taken
    std::uint64_t bytesRead = 0;        // under lock
    std::uint64_t bytesTotal = 0;       // under lock
    std::size_t notUnderstood = 0;      // under lock
    std::optional<ChecksumReadEnd> end; // under lock
    bool ended = false;                 // under lock: the thread is returning
    bool endTaken = false;              // the owner's thread only

    std::thread thread;

private:
    // With the lock held: tells the owner, once until its next Take.
    void Tell();
    // Queues what a piece gave, then waits while the queue is full. Whether
    // to read on.
    bool Hand(std::vector<ChecksumEntry> entries, std::uint64_t position, std::size_t lines);
};

void ChecksumFileReader::State::Tell()
{
    if (told || stopped || !ready)
        return;
    told = true;
    ready();
}

bool ChecksumFileReader::State::Hand(std::vector<ChecksumEntry> entries, std::uint64_t position, std::size_t lines)
{
    std::unique_lock guard(lock);
    if (stopped)
        return false;
    std::move(entries.begin(), entries.end(), std::back_inserter(queue));
    bytesRead = position;
    notUnderstood = lines;
    Tell();
    changed.wait(guard, [this] { return stopped || queue.size() < QueuedChecksumEntries; });
    return !stopped;
}

void ChecksumFileReader::State::Run()
{
    ChecksumReadEnd outcome;
    ChecksumParser parser(UntaggedDigestsOfFile(name, chosen));
    parser.TakeBytesNames(ChecksumNamesBeside(name));
    {
        DigestFile file;
        outcome.open = file.Open(name);
        if (outcome.open == OpenResult::Opened) {
            {
                const std::lock_guard guard(lock);
                bytesTotal = file.IdentityAtOpening().size;
            }
            outcome.complete = FeedChecksumFile(file, read, parser, [&](std::uint64_t position) {
                return Hand(parser.TakeEntries(), position, parser.NotUnderstood());
            });
        }
    }
    ChecksumFileContent rest = parser.Finish();
    const std::lock_guard guard(lock);
    if (!stopped) {
        std::move(rest.entries.begin(), rest.entries.end(), std::back_inserter(queue));
        notUnderstood = rest.notUnderstood;
        end = outcome;
        Tell();
    }
    ended = true;
    changed.notify_all();
}

ChecksumFileReader::ChecksumFileReader() = default;

ChecksumFileReader::~ChecksumFileReader()
{
    Release(true);
}

void ChecksumFileReader::Start(std::string utf8Name, std::function<void()> ready, HashAlgorithmId chosen,
                               FileReadFunction read)
{
    Stop();
    auto state = std::make_shared<State>(std::move(utf8Name), std::move(ready), chosen, read);
    state->thread = std::thread([state] { state->Run(); });
    state_ = std::move(state);
}

void ChecksumFileReader::Stop()
{
    Release(false);
}

void ChecksumFileReader::Release(bool waitBriefly)
{
    if (!state_)
        return;
    // Destroyed on this thread, after the lock is let go.
    std::function<void()> dropped;
    std::deque<ChecksumEntry> untaken;
    bool ended = false;
    {
        std::unique_lock guard(state_->lock);
        state_->stopped = true;
        dropped = std::move(state_->ready);
        state_->ready = nullptr;
        untaken.swap(state_->queue);
        state_->changed.notify_all();
        if (waitBriefly)
            state_->changed.wait_for(guard, EndGrace, [this] { return state_->ended; });
        ended = state_->ended;
    }
    ReleaseThread(state_->thread, ended);
    state_.reset();
}

ChecksumBatch ChecksumFileReader::Take(std::size_t most)
{
    ChecksumBatch batch;
    if (!state_ || state_->endTaken)
        return batch;
    State& state = *state_;
    const std::lock_guard guard(state.lock);
    const auto count = static_cast<std::ptrdiff_t>(std::min(most, state.queue.size()));
    batch.entries.assign(std::make_move_iterator(state.queue.begin()),
                         std::make_move_iterator(state.queue.begin() + count));
    state.queue.erase(state.queue.begin(), state.queue.begin() + count);
    batch.bytesRead = state.bytesRead;
    batch.bytesTotal = state.bytesTotal;
    batch.notUnderstood = state.notUnderstood;
    batch.more = !state.queue.empty();
    if (state.queue.empty() && state.end) {
        batch.end = state.end;
        state.endTaken = true;
    }
    state.told = false;
    state.changed.notify_all();
    return batch;
}

bool ChecksumFileReader::Running() const
{
    return state_ && !state_->endTaken;
}
