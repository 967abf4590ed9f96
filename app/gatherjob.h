#pragma once

// TGatherJob: the window's side of the file gathering. The files a drop or
// the command line names are listed on a thread of their own; this takes the
// list on the window's thread through the pacer and hands it on in parts
// small enough that adding each part's rows leaves the window answering,
// however many files a folder holds.

#include "engine/filegathering.h"

#include <QObject>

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
    bool Running() const { return gathering_.Running(); }

signals:
    // The next files, in the list's order; `first` with the list's first
    // part, `last` with its last (both, and no files, for an empty list).
    void Gathered(const std::vector<GatheredFile>& files, bool first, bool last);

private:
    // Hands the next part of the list found on; whether more waits.
    bool HandOverSome();

    TTurnPacer* pacer_;
    FileGathering gathering_; // stopped, when destroyed, before the pacer its `ready` calls
    bool first_ = true;       // no part of the running gathering's list handed over yet
};
