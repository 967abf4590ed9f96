#include "jobrun.h"

#include "batchchannel.h"
#include "digester.h"
#include "filereader.h"
#include "job.h"
#include "splitdigest.h"

#include "platform/fileaccess.h"
#include "platform/processors.h"

#include <algorithm>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// Memory for file contents in flight, whatever the number and size of the
// files: each worker gets BatchesPerWorker batches of at most LargestBatch.
// Three batches let the reader fill one while the hasher works on another
// and a third waits, so neither side idles on short hiccups of the other.
constexpr std::size_t MemoryInFlight = 64 * 1024 * 1024;
constexpr std::size_t BatchesPerWorker = 3;
constexpr std::size_t LargestBatch = 1024 * 1024;
constexpr std::size_t SmallestBatch = 128 * 1024;

std::size_t BatchSize(std::size_t workers)
{
    const std::size_t share = MemoryInFlight / (workers * BatchesPerWorker);
    return std::clamp<std::size_t>(share / SmallestBatch * SmallestBatch, SmallestBatch, LargestBatch);
}

// Several files are read at once, on a spinning disk too: there the readers
// take turns for the reads that go to the disk (filereader.cpp), so only
// files in the system's memory are read side by side.
// With lanes, a worker per half group of lanes the files fill: a hasher
// running half-empty groups does the work of a full one, but below that a
// second reader pays (MD5, 16 files of 128 MiB: 7.3 times md5sum's pace with
// two workers, 6.1 with one).
// Never more than the processors the process may run on: past them workers
// only take turns, and the window's thread waits behind each of them (a job
// of many small files held to two processors paused the window for 50 ms).
std::size_t MostWorkers(const EngineJob& job)
{
    const std::size_t cores = UsableProcessors();
    return job.workerLimit ? std::min(job.workerLimit, cores) : cores;
}

std::size_t WorkerCount(const EngineJob& job)
{
    std::size_t wanted = job.files->Count();
    if (job.laneCount > 1) {
        const std::size_t half = std::max<std::size_t>(job.laneGroupWidth / 2, 1);
        wanted = (wanted + half - 1) / half;
    }
    return std::clamp<std::size_t>(wanted, 1, MostWorkers(job));
}

// How many files each worker's reader keeps open for the algorithm's lanes:
// as many as one run takes, fewer when the list shared out among the workers
// is shorter or a batch has no slot of LaneSlotUnit for more; 0 (one stream)
// when the algorithm has no lanes that beat its single stream here, or too
// few files are there for lanes to pay.
std::size_t LanesPerWorker(const EngineJob& job, std::size_t workers, std::size_t batchSize)
{
    const std::size_t laneCount = job.laneCount;
    if (laneCount == 0)
        return 0;
    const std::size_t share = (job.files->Count() + workers - 1) / workers;
    const std::size_t lanes = std::min({laneCount, share, batchSize / LaneSlotUnit});
    return lanes >= job.leastLanesWorthARun ? lanes : 0;
}

// Every file no thread has taken yet, reported with `outcome`.
void ReportUntaken(EngineJob& job, FileOutcome outcome)
{
    while (const auto index = job.TakeFile()) {
        FileResult result;
        result.index = *index;
        result.outcome = outcome;
        job.Report(result);
    }
}

} // namespace

void RunJob(const std::shared_ptr<EngineJob>& job)
{
    struct EndMark {
        EngineJob& job;
        ~EndMark() { job.MarkEnded(); }
    } endMark{*job};

    if (!job->algorithm) {
        ReportUntaken(*job, FileOutcome::Unreadable);
        job->Finish();
        return;
    }

    // A job of one large file shares it out among the workers instead.
    if (job->files->Count() == 1) {
        FileSurvey survey;
        const EngineJob::Facts facts = *job->LookUp(0, survey, true);
        if (facts.found && facts.plain &&
            DigestInParts(*job, std::string(job->files->Name(0)), facts.rotational, MostWorkers(*job))) {
            job->Finish();
            return;
        }
    }
    const std::size_t workers = WorkerCount(*job);
    const std::size_t batchSize = BatchSize(workers);
    const std::size_t lanes = LanesPerWorker(*job, workers, batchSize);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < workers; ++i) {
        auto channel = std::make_shared<BatchChannel>(BatchesPerWorker, batchSize);
        try {
            threads.emplace_back(DigestPieces, job, channel);
        } catch (const std::system_error&) {
            break;
        }
        try {
            threads.emplace_back(ReadFiles, job, channel, lanes);
        } catch (const std::system_error&) {
            // The hasher without its reader ends on the closed channel.
            channel->Close();
            break;
        }
    }

    // The files are looked up while the workers read them, each by whichever
    // comes to it first: a look-up costs about as much as reading a small
    // file, and a list of many small files would otherwise wait for all of
    // them before the first is read.
    FileSurvey survey;
    for (std::size_t index = 0; index < job->files->Count() && !job->Stopping(); ++index)
        job->LookUp(index, survey, false);

    for (std::thread& thread : threads)
        thread.join();
    // Files no worker took, when none could be started.
    ReportUntaken(*job, FileOutcome::Unreadable);
    job->Finish();
}
