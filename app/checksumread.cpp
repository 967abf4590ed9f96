#include "checksumread.h"

#include "turnpacer.h"

namespace {

// How long entries gather before the window gets them, as with the digests.
constexpr int DeliveryIntervalMs = 50;

// Entries handed on at a time: a turn of the event loop takes a few batches.
constexpr std::size_t EntriesPerBatch = 256;

} // namespace

TChecksumRead::TChecksumRead(QObject* parent)
    : QObject(parent), pacer_(new TTurnPacer(this, [this] { return DeliverSome(); }))
{
}

void TChecksumRead::Start(const std::string& utf8Name, HashAlgorithmId chosen)
{
    // Called on the reader's thread. `this` outlives every call: the reader
    // makes none once Stop has returned, and its destructor stops it first.
    reader_.Start(
        utf8Name,
        [this] {
            QMetaObject::invokeMethod(this, [this] { pacer_->Ask(DeliveryIntervalMs); }, Qt::QueuedConnection);
        },
        chosen);
}

void TChecksumRead::Stop()
{
    reader_.Stop();
}

bool TChecksumRead::DeliverSome()
{
    if (!reader_.Running())
        return false;
    const ChecksumBatch batch = reader_.Take(EntriesPerBatch);
    emit EntriesRead(batch);
    return batch.more;
}
