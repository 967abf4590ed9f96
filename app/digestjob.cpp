#include "digestjob.h"

#include "turnpacer.h"

#include <algorithm>
#include <deque>
#include <mutex>
#include <utility>

namespace {

// How long reports gather before the window gets them: often enough for the
// list to fill visibly, seldom enough that redrawing it costs little.
constexpr int DeliveryIntervalMs = 50;

// Files handed over at a time: missing files are reported by the hundred
// thousand a second, and a turn of the event loop takes a few batches.
constexpr std::size_t ResultsPerBatch = 256;

} // namespace

// What the engine's threads have reported and the window has not yet been
// given. Shared with the callbacks, which run on the engine's threads.
struct TDigestJob::Inbox {
    std::mutex lock;
    std::deque<FileResult> results;
    JobProgress progress;
    bool progressChanged = false;
    bool finished = false;
    bool deliveryAsked = false; // a delivery is on its way to the window's thread
};

TDigestJob::TDigestJob(QObject* parent)
    : QObject(parent), inbox_(std::make_shared<Inbox>()), pacer_(new TTurnPacer(this, [this] { return DeliverSome(); }))
{
}

TDigestJob::~TDigestJob()
{
    engine_.Stop();
}

void TDigestJob::Start(std::vector<std::string> files, HashAlgorithmId algorithm)
{
    Stop();
    running_ = true;
    // Called on the engine's threads. `this` outlives every call: the engine
    // makes none once Stop has returned, and the destructor stops it first.
    auto ask = [this](Inbox& inbox) {
        if (inbox.deliveryAsked)
            return;
        inbox.deliveryAsked = true;
        QMetaObject::invokeMethod(this, [this] { pacer_->Ask(DeliveryIntervalMs); }, Qt::QueuedConnection);
    };
    JobCallbacks callbacks;
    callbacks.fileDone = [this, ask](const FileResult& result) {
        const std::lock_guard guard(inbox_->lock);
        inbox_->results.push_back(result);
        ask(*inbox_);
    };
    callbacks.progress = [this, ask](const JobProgress& progress) {
        const std::lock_guard guard(inbox_->lock);
        inbox_->progress = progress;
        inbox_->progressChanged = true;
        ask(*inbox_);
    };
    callbacks.finished = [this, ask] {
        const std::lock_guard guard(inbox_->lock);
        inbox_->finished = true;
        ask(*inbox_);
    };
    engine_.Start(std::move(files), algorithm, std::move(callbacks));
}

void TDigestJob::Stop()
{
    engine_.Stop();
    running_ = false;
    // The stopped job's reports that have not reached the window go with it;
    // a delivery already asked for finds nothing, and the next job asks anew
    // (a stop between two turns of a delivery leaves none pending).
    const std::lock_guard guard(inbox_->lock);
    inbox_->results.clear();
    inbox_->progressChanged = false;
    inbox_->finished = false;
    inbox_->deliveryAsked = false;
}

bool TDigestJob::DeliverSome()
{
    if (!running_)
        return false;
    std::vector<FileResult> results;
    JobProgress progress;
    bool progressChanged = false;
    bool finished = false;
    bool more = false;
    {
        const std::lock_guard guard(inbox_->lock);
        const auto count = static_cast<std::ptrdiff_t>(std::min(inbox_->results.size(), ResultsPerBatch));
        results.assign(inbox_->results.begin(), inbox_->results.begin() + count);
        inbox_->results.erase(inbox_->results.begin(), inbox_->results.begin() + count);
        more = !inbox_->results.empty();
        // The figures and the end come after the last file they count;
        // until then the delivery asked for goes on.
        if (!more) {
            progress = inbox_->progress;
            std::swap(progressChanged, inbox_->progressChanged);
            std::swap(finished, inbox_->finished);
            inbox_->deliveryAsked = false;
        }
    }
    if (!results.empty())
        emit FilesDone(results);
    if (more)
        return true;
    if (progressChanged)
        emit ProgressMade(progress);
    if (finished) {
        running_ = false;
        emit Finished();
    }
    return false;
}
