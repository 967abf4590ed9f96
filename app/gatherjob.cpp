#include "gatherjob.h"

#include "turnpacer.h"

#include <utility>

TGatherJob::TGatherJob(QObject* parent)
    : QObject(parent), pacer_(new TTurnPacer(this, [this] { return HandOverSome(); }))
{
}

void TGatherJob::Start(std::vector<std::string> items)
{
    first_ = true;
    gathering_.Start(std::move(items), pacer_->ReadyCall());
}

void TGatherJob::Stop()
{
    gathering_.Stop();
}

bool TGatherJob::HandOverSome()
{
    if (!gathering_.Running())
        return false;
    const GatherBatch part = gathering_.Take(ItemsPerBatch);
    // Before the list is whole a take gives nothing; `ready` asks again.
    if (part.files.empty() && !part.finished)
        return false;
    const bool first = std::exchange(first_, false);
    emit Gathered(part.files, first, part.finished);
    return part.more;
}
