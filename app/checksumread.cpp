#include "checksumread.h"

#include <QElapsedTimer>
#include <QTimer>

namespace {

// How long entries gather before the window gets them, as with the digests.
constexpr int DeliveryIntervalMs = 50;

// The most the window spends on listing entries before it answers the user
// again; the rest follows on the next turn of the event loop.
constexpr qint64 TurnMs = 20;

// Entries handed on at a time within a turn: few enough that a turn ends
// close to TurnMs.
constexpr std::size_t EntriesPerBatch = 256;

} // namespace

TChecksumRead::TChecksumRead(QObject* parent) : QObject(parent) {}

void TChecksumRead::Start(const std::string& utf8Name)
{
    // Called on the reader's thread. `this` outlives every call: the reader
    // makes none once Stop has returned, and its destructor stops it first.
    reader_.Start(utf8Name, [this] {
        QMetaObject::invokeMethod(this, [this] { ScheduleDelivery(DeliveryIntervalMs); }, Qt::QueuedConnection);
    });
}

void TChecksumRead::Stop()
{
    reader_.Stop();
}

void TChecksumRead::ScheduleDelivery(int delayMs)
{
    if (deliveryPending_)
        return;
    deliveryPending_ = true;
    QTimer::singleShot(delayMs, this, [this] { Deliver(); });
}

void TChecksumRead::Deliver()
{
    deliveryPending_ = false;
    QElapsedTimer turn;
    turn.start();
    while (reader_.Running()) {
        const ChecksumBatch batch = reader_.Take(EntriesPerBatch);
        emit EntriesRead(batch);
        if (!batch.more)
            return;
        if (turn.elapsed() >= TurnMs) {
            ScheduleDelivery(0);
            return;
        }
    }
}
