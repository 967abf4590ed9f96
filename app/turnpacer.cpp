#include "turnpacer.h"

#include <QElapsedTimer>
#include <QTimer>

#include <utility>

namespace {

// The most the window spends on handing work on before it answers the user
// again. A step past it may be a long one (the listing made whole, the
// digesting planned), and the list is drawn after the turn: together they
// must stay well under the 50 ms a user notices.
constexpr qint64 TurnMs = 10;

// How long reports gather before the window gets them.
constexpr int DeliveryIntervalMs = 50;

} // namespace

TTurnPacer::TTurnPacer(QObject* parent, std::function<bool()> step) : QObject(parent), step_(std::move(step)) {}

std::function<void()> TTurnPacer::ReadyCall()
{
    return [this] { QMetaObject::invokeMethod(this, [this] { Ask(DeliveryIntervalMs); }, Qt::QueuedConnection); };
}

void TTurnPacer::Ask(int delayMs)
{
    if (pending_)
        return;
    pending_ = true;
    QTimer::singleShot(delayMs, this, [this] { Run(); });
}

void TTurnPacer::Run()
{
    pending_ = false;
    QElapsedTimer turn;
    turn.start();
    while (step_()) {
        if (turn.elapsed() >= TurnMs) {
            Ask(0);
            return;
        }
    }
}
