#include "gatherjob.h"

#include <utility>

TGatherJob::TGatherJob(QObject* parent) : QObject(parent) {}

void TGatherJob::Start(std::vector<std::string> items)
{
    Stop();
    running_ = true;
    const unsigned round = ++round_;
    // Runs on the gathering's thread; `this` outlives the call, for the
    // gathering makes none once stopped, and its destructor stops it.
    gathering_.Start(std::move(items), [this, round](std::vector<GatheredFile> files) {
        QMetaObject::invokeMethod(
            this,
            [this, round, files = std::move(files)] {
                if (round != round_ || !running_)
                    return;
                running_ = false;
                emit Gathered(files);
            },
            Qt::QueuedConnection);
    });
}

void TGatherJob::Stop()
{
    gathering_.Stop();
    running_ = false;
}
