#pragma once

// TChecksumRead: the window's side of the checksum file reader. The reader
// works on its own thread; this takes its entries on the window's thread
// through the pacer and hands them on in batches, so a file of a million
// lines fills the list while the window goes on answering.

#include "engine/checksumreader.h"

#include <QObject>

#include <string>

class TTurnPacer;

class TChecksumRead : public QObject {
    Q_OBJECT
public:
    explicit TChecksumRead(QObject* parent = nullptr);

    // Starts reading the checksum file `utf8Name`, lines without a tag told
    // by its name, then by the `chosen` algorithm; a read still running is
    // stopped first, and nothing of it is reported any more.
    void Start(const std::string& utf8Name, HashAlgorithmId chosen);
    // Stops the running read at once; nothing of it is reported any more.
    void Stop();
    bool Running() const { return reader_.Running(); }

signals:
    // The entries read since the last batch and how far the read has come;
    // the last batch of a read holds its end.
    void EntriesRead(const ChecksumBatch& batch);

private:
    // Hands the next entries on; whether more wait.
    bool DeliverSome();

    TTurnPacer* pacer_;
    ChecksumFileReader reader_; // stopped, when destroyed, before the pacer its `ready` calls
};
