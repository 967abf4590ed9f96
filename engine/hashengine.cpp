#include "hashengine.h"

#include "job.h"
#include "jobrun.h"

// The engine's handle on its job is the job's shared state itself.
struct HashEngine::Job : EngineJob {
    using EngineJob::EngineJob;
};

namespace {

// How long the destructor lets a stopped job's threads end before it leaves
// them behind: long enough for one read and one hash of a batch, short enough
// that closing the window never seems to hang.
constexpr std::chrono::milliseconds EndGrace{500};

// Lets go of the job's first thread: joined when it has ended, else left to
// end on its own (a read that hangs in the system).
void ReleaseThread(EngineJob& job)
{
    if (!job.thread.joinable())
        return;
    if (job.Ended())
        job.thread.join();
    else
        job.thread.detach();
}

} // namespace

HashEngine::HashEngine() = default;

HashEngine::~HashEngine()
{
    if (!job)
        return;
    job->Stop();
    job->WaitForEnd(EndGrace);
    ReleaseThread(*job);
}

void HashEngine::Start(std::vector<std::string> files, HashAlgorithmId algorithm, JobCallbacks callbacks)
{
    Stop();
    auto next = std::make_shared<Job>(std::move(files), HashAlgorithmOfId(algorithm), std::move(callbacks),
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
    ReleaseThread(*job);
    job.reset();
}

bool HashEngine::Running() const
{
    return job && !job->Finished();
}
