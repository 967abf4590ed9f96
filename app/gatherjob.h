#pragma once

// TGatherJob: the window's side of the file gathering. The files a drop or
// the command line names are listed on a thread of their own; the list comes
// back to the window on the window's thread, in parts small enough that
// adding each part's rows leaves the window answering, however many files a
// folder holds.

#include "engine/filegathering.h"

#include <QObject>

#include <cstddef>
#include <string>
#include <vector>

class TTurnPacer;

class TGatherJob : public QObject {
    Q_OBJECT
public:
    explicit TGatherJob(QObject* parent = nullptr);

    // Lists `items` (UTF-8 names); a gathering still running is stopped first
    // and reports nothing any more.
    void Start(std::vector<std::string> items);
    // Stops the gathering, and the handing over of a list already found.
    void Stop();
    // Until the last part has been handed over.
    bool Running() const { return running_; }

signals:
    // The next files, in the list's order; `first` with the list's first
    // part, `last` with its last (both, and no files, for an empty list).
    void Gathered(const std::vector<GatheredFile>& files, bool first, bool last);

private:
    // Hands the next part of the list found on; whether more waits.
    bool HandOverSome();

    FileGathering gathering_;
    TTurnPacer* pacer_;
    bool running_ = false;
    unsigned round_ = 0; // tells a late list of a stopped gathering from the running one's
    bool found_ = false; // the list has come and is being handed over
    std::vector<GatheredFile> files_;
    std::size_t handedOver_ = 0;
};
