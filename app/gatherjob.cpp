#include "gatherjob.h"

#include "turnpacer.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

// Files handed over at a time: a turn of the event loop takes a few parts.
constexpr std::size_t FilesAPart = 256;

} // namespace

TGatherJob::TGatherJob(QObject* parent)
    : QObject(parent), pacer_(new TTurnPacer(this, [this] { return HandOverSome(); }))
{
}

void TGatherJob::Start(std::vector<std::string> items)
{
    Stop();
    running_ = true;
    const unsigned round = round_;
    // Runs on the gathering's thread; `this` outlives the call, for the
    // gathering makes none once stopped, and its destructor stops it.
    gathering_.Start(std::move(items), [this, round](std::vector<GatheredFile> files) {
        QMetaObject::invokeMethod(
            this,
            [this, round, files = std::move(files)]() mutable {
                if (round != round_ || !running_)
                    return;
                files_ = std::move(files);
                handedOver_ = 0;
                found_ = true;
                pacer_->Ask(0);
            },
            Qt::QueuedConnection);
    });
}

bool TGatherJob::HandOverSome()
{
    if (!running_ || !found_)
        return false;
    const auto from = files_.begin() + static_cast<std::ptrdiff_t>(handedOver_);
    const std::size_t end = std::min(files_.size(), handedOver_ + FilesAPart);
    const std::vector<GatheredFile> part(std::make_move_iterator(from),
                                         std::make_move_iterator(files_.begin() + static_cast<std::ptrdiff_t>(end)));
    const bool first = handedOver_ == 0;
    const bool last = end == files_.size();
    handedOver_ = end;
    if (last)
        Stop(); // the work is the window's now
    emit Gathered(part, first, last);
    return !last;
}

void TGatherJob::Stop()
{
    gathering_.Stop();
    running_ = false;
    found_ = false;
    ++round_; // a list still on its way is dropped
    files_.clear();
}
