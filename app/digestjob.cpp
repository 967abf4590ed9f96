#include "digestjob.h"

#include "turnpacer.h"

#include "platform/processors.h"

#include <utility>

TDigestJob::TDigestJob(QObject* parent)
    : QObject(parent), pacer_(new TTurnPacer(this, [this] { return DeliverSome(); }))
{
    // Workers past the processors the window may run on only take turns on
    // them, and the window's own thread waits behind each of them: a job of
    // many small files held to two processors paused the window for 50 ms.
    engine_.LimitWorkers(UsableProcessors());
}

void TDigestJob::Start(std::shared_ptr<const FileList> files, HashAlgorithmId algorithm)
{
    engine_.Start(std::move(files), algorithm, pacer_->ReadyCall());
}

void TDigestJob::Stop()
{
    engine_.Stop();
}

bool TDigestJob::DeliverSome()
{
    if (!engine_.Running())
        return false;
    const DigestBatch batch = engine_.Take(ItemsPerBatch);
    if (!batch.results.empty())
        emit FilesDone(batch.results);
    if (batch.progress)
        emit ProgressMade(*batch.progress);
    if (batch.finished)
        emit Finished();
    return batch.more;
}
