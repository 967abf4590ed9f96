#include "gatherjob.h"

#include <QTimer>

#include <algorithm>
#include <utility>

namespace {

// Files a part: their rows take the window some 10 to 20 ms to add.
constexpr std::size_t FilesAPart = 2000;

} // namespace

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
            [this, round, files = std::move(files)]() mutable {
                if (round != round_ || !running_)
                    return;
                found_ = std::move(files);
                handedOver_ = 0;
                HandOver();
            },
            Qt::QueuedConnection);
    });
}

void TGatherJob::HandOver()
{
    const std::size_t end = std::min(found_.size(), handedOver_ + FilesAPart);
    const std::vector<GatheredFile> part(found_.begin() + static_cast<std::ptrdiff_t>(handedOver_),
                                         found_.begin() + static_cast<std::ptrdiff_t>(end));
    const bool first = handedOver_ == 0;
    const bool last = end == found_.size();
    handedOver_ = end;
    if (last) {
        running_ = false;
        found_.clear();
    } else {
        // The next part after the window has drawn and answered.
        const unsigned round = round_;
        QTimer::singleShot(0, this, [this, round] {
            if (round == round_ && running_)
                HandOver();
        });
    }
    emit Gathered(part, first, last);
}

void TGatherJob::Stop()
{
    gathering_.Stop();
    running_ = false;
    ++round_; // a part still on its way is dropped
    found_.clear();
}
