#include "hashengine.h"

#include "job.h"
#include "jobrun.h"
#include "servicethread.h"

// The engine's handle on its job is the job's shared state itself.
struct HashEngine::Job : EngineJob {
    using EngineJob::EngineJob;
};

HashEngine::HashEngine() = default;

HashEngine::~HashEngine()
{
    if (!job)
        return;
    job->Stop();
    job->WaitForEnd(EndGrace);
    ReleaseThread(job->thread, job->Ended());
}

void HashEngine::Start(std::shared_ptr<const FileList> files, HashAlgorithmId algorithm, std::function<void()> ready)
{
    Stop();
    endTaken = false;
    auto next = std::make_shared<Job>(std::move(files), HashAlgorithmOfId(algorithm), std::move(ready),
        CurrentEngineHooks());
    next->workerLimit = workerLimit;
    next->thread = std::thread(RunJob, next);
    job = std::move(next);
}

void HashEngine::Stop()
{
    if (!job)
        return;
    job->Stop();
    ReleaseThread(job->thread, job->Ended());
    job.reset();
}

DigestBatch HashEngine::Take(std::size_t most)
{
    if (!job || endTaken)
        return {};
    DigestBatch batch = job->Take(most);
    endTaken = batch.finished;
    return batch;
}

bool HashEngine::Running() const
{
    return job && !endTaken;
}
