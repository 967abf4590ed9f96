#include "digestjob.h"

#include "turnpacer.h"

#include <utility>

TDigestJob::TDigestJob(QObject* parent)
    : QObject(parent), pacer_(new TTurnPacer(this, [this] { return DeliverSome(); }))
{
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
