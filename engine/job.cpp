#include "job.h"

namespace {

// The least time between two progress reports.
constexpr std::chrono::milliseconds ProgressInterval{50};

std::int64_t SteadyNow()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

EngineJob::EngineJob(std::vector<std::string> fileNames, const HashAlgorithm* jobAlgorithm, JobCallbacks jobCallbacks,
                     EngineHooks engineHooks)
    : files(std::move(fileNames)), algorithm(jobAlgorithm), hooks(engineHooks), lastProgress(SteadyNow()),
      callbacks(std::move(jobCallbacks))
{
}

std::optional<std::size_t> EngineJob::TakeFile()
{
    const std::size_t next = nextFile.fetch_add(1);
    if (next >= files.size())
        return std::nullopt;
    return next;
}

void EngineJob::Report(const FileResult& result)
{
    const std::lock_guard lock(reportLock);
    ++filesDone;
    if (!stopped && callbacks.fileDone)
        callbacks.fileDone(result);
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
    ReportProgress();
}

void EngineJob::ReportProgress()
{
    if (stopped || !callbacks.progress)
        return;
    JobProgress progress;
    progress.bytesDone = bytesDone.load();
    progress.bytesTotal = bytesTotal.load();
    progress.filesDone = filesDone;
    progress.filesTotal = files.size();
    callbacks.progress(progress);
}

void EngineJob::Finish()
{
    finished = true;
    const std::lock_guard lock(reportLock);
    ReportProgress();
    if (!stopped && callbacks.finished)
        callbacks.finished();
}

void EngineJob::Stop()
{
    stopping = true;
    JobCallbacks dropped;
    {
        const std::lock_guard lock(reportLock);
        stopped = true;
        dropped = std::move(callbacks);
        callbacks = {};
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
