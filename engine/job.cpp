#include "job.h"

#include "filereader.h"
#include "lanechoice.h"

#include <algorithm>
#include <utility>

namespace {

// The least time between two progress reports.
constexpr std::chrono::milliseconds ProgressInterval{50};

std::int64_t SteadyNow()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

EngineJob::EngineJob(std::shared_ptr<const FileList> fileNames, const HashAlgorithm* jobAlgorithm,
                     std::function<void()> readyCall, EngineHooks engineHooks)
    : files(std::move(fileNames)), algorithm(jobAlgorithm), hooks(engineHooks),
      laneCount(algorithm ? EngineLaneCount(algorithm->Id) : 0),
      laneGroupWidth(algorithm ? EngineLaneGroupWidth(algorithm->Id) : 1),
      leastLanesWorthARun(algorithm ? EngineLeastLanesWorthARun(algorithm->Id) : LeastLanesWorthARun),
      lastProgress(SteadyNow()),
      ready(std::move(readyCall)), lookups_(new std::atomic<std::uint8_t>[files->Count()]()), facts_(files->Count())
{
}

namespace {

constexpr std::uint8_t NotLookedUp = 0, LookingUp = 1, LookedUp = 2;

EngineJob::Facts FactsOf(const FileFacts& found, bool everyDiskRotational)
{
    return {found.found, found.plain, (found.found && found.rotational) || everyDiskRotational};
}

} // namespace

std::optional<EngineJob::Facts> EngineJob::LookUp(std::size_t index, FileSurvey& survey, bool needed)
{
    std::atomic<std::uint8_t>& state = lookups_[index];
    std::uint8_t expected = NotLookedUp;
    if (state.compare_exchange_strong(expected, LookingUp)) {
        const FileFacts found = survey.LookUp(std::string(files->Name(index)));
        facts_[index] = FactsOf(found, hooks.everyDiskRotational);
        bytesTotal.fetch_add(found.size);
        state.store(LookedUp, std::memory_order_release);
        return facts_[index];
    }
    if (!needed)
        return std::nullopt;
    if (state.load(std::memory_order_acquire) == LookedUp)
        return facts_[index];
    // The other thread is in the middle of its call to the system: rather
    // than wait for it, this one asks the system too, which is as quick and
    // needs no signal between the two; only the first one's facts count in
    // the total.
    return FactsOf(survey.LookUp(std::string(files->Name(index))), hooks.everyDiskRotational);
}

DiskTurn::Held EngineJob::TakeDiskTurn() const
{
    return diskTurn.Take(std::chrono::seconds(1));
}

std::int64_t EngineJob::ReadAt(NativeFile file, bool rotational, void* buffer, std::size_t count,
                              std::int64_t position) const
{
    if (!rotational)
        return ReadPiece(file, hooks.read, buffer, count, position);
    if (hooks.read == SystemFileRead) {
        const std::int64_t cached = SystemFileReadIfCached(file, buffer, count, position);
        if (cached >= 0)
            return cached;
    }
    const auto turn = TakeDiskTurn();
    return ReadPiece(file, hooks.read, buffer, count, position);
}

std::optional<std::size_t> EngineJob::TakeFile()
{
    const std::size_t next = nextFile.fetch_add(1);
    if (next >= files->Count())
        return std::nullopt;
    return next;
}

void EngineJob::Tell()
{
    if (told || stopped || !ready)
        return;
    told = true;
    ready();
}

void EngineJob::Report(const FileResult& result)
{
    const std::lock_guard lock(reportLock);
    ++filesDone;
    if (stopped)
        return;
    queue.push_back(result);
    Tell();
}

void EngineJob::Hashed(std::uint64_t bytes)
{
    bytesDone.fetch_add(bytes, std::memory_order_relaxed);
    const std::int64_t now = SteadyNow();
    std::int64_t last = lastProgress.load(std::memory_order_relaxed);
    if (now - last < std::chrono::nanoseconds(ProgressInterval).count() ||
        !lastProgress.compare_exchange_strong(last, now))
        return;
    const std::lock_guard lock(reportLock);
    progressChanged = true;
    Tell();
}

void EngineJob::Finish()
{
    const std::lock_guard lock(reportLock);
    progressChanged = true;
    endWaits = true;
    Tell();
}

DigestBatch EngineJob::Take(std::size_t most)
{
    DigestBatch batch;
    const std::lock_guard lock(reportLock);
    if (stopped)
        return batch;
    const auto count = static_cast<std::ptrdiff_t>(std::min(most, queue.size()));
    batch.results.assign(queue.begin(), queue.begin() + count);
    queue.erase(queue.begin(), queue.begin() + count);
    batch.more = !queue.empty();
    told = false;
    if (batch.more)
        return batch;
    if (std::exchange(progressChanged, false)) {
        JobProgress progress;
        progress.bytesDone = bytesDone.load();
        progress.bytesTotal = bytesTotal.load();
        progress.filesDone = filesDone;
        progress.filesTotal = files->Count();
        batch.progress = progress;
    }
    batch.finished = std::exchange(endWaits, false);
    return batch;
}

void EngineJob::Stop()
{
    stopping = true;
    std::function<void()> dropped;
    std::deque<FileResult> untaken;
    {
        const std::lock_guard lock(reportLock);
        stopped = true;
        dropped = std::move(ready);
        ready = nullptr;
        untaken.swap(queue);
    }
}

void EngineJob::MarkEnded()
{
    {
        const std::lock_guard lock(endLock);
        ended = true;
    }
    endSignal.notify_all();
}

bool EngineJob::WaitForEnd(std::chrono::milliseconds grace)
{
    std::unique_lock lock(endLock);
    return endSignal.wait_for(lock, grace, [this] { return ended.load(); });
}
