#include "checksumread.h"

#include "turnpacer.h"

TChecksumRead::TChecksumRead(QObject* parent)
    : QObject(parent), pacer_(new TTurnPacer(this, [this] { return DeliverSome(); }))
{
}

void TChecksumRead::Start(const std::string& utf8Name, HashAlgorithmId chosen)
{
    reader_.Start(utf8Name, pacer_->ReadyCall(), chosen);
}

void TChecksumRead::Stop()
{
    reader_.Stop();
}

bool TChecksumRead::DeliverSome()
{
    if (!reader_.Running())
        return false;
    const ChecksumBatch batch = reader_.Take(ItemsPerBatch);
    emit EntriesRead(batch);
    return batch.more;
}
