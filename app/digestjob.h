#pragma once

// TDigestJob: the window's side of the hashing engine. The engine works on
// threads of its own; this takes its results on the window's thread through
// the pacer and hands them on in batches, so a job of many small files
// neither floods the event loop nor redraws the list for every file, and many
// files done at once never stop the window.

#include "engine/hashengine.h"

#include <QObject>

#include <memory>
#include <vector>

class TTurnPacer;

class TDigestJob : public QObject {
    Q_OBJECT
public:
    explicit TDigestJob(QObject* parent = nullptr);

    // Starts digesting `files` (UTF-8 names) with `algorithm`; a job still
    // running is stopped first, and nothing of it is reported any more.
    void Start(std::shared_ptr<const FileList> files, HashAlgorithmId algorithm);
    // Stops the running job at once; nothing of it is reported any more.
    void Stop();
    bool Running() const { return engine_.Running(); }

signals:
    // Files done since the last batch, in the order they were done.
    void FilesDone(const std::vector<FileResult>& results);
    // The job's latest figures, after the batch of files they count.
    void ProgressMade(const JobProgress& progress);
    // The job's last files and figures have been handed over.
    void Finished();

private:
    // Hands the next results on; whether more wait.
    bool DeliverSome();

    TTurnPacer* pacer_;
    HashEngine engine_; // stopped, when destroyed, before the pacer its `ready` calls
};
