#pragma once

// TDigestJob: the window's side of the hashing engine. The engine reports from
// its own threads; this gathers the reports and hands them to the window on
// the window's thread, in batches a few times a second, so a job of many small
// files neither floods the event loop nor redraws the list for every file; and
// a turn of the event loop at a time, so many files done at once never stop
// the window.

#include "engine/hashengine.h"

#include <QObject>

#include <memory>
#include <string>
#include <vector>

class TTurnPacer;

class TDigestJob : public QObject {
    Q_OBJECT
public:
    explicit TDigestJob(QObject* parent = nullptr);
    // Stops a running job without waiting for any file.
    ~TDigestJob() override;

    // Starts digesting `files` (UTF-8 names) with `algorithm`; a job still
    // running is stopped first, and nothing of it is reported any more.
    void Start(std::vector<std::string> files, HashAlgorithmId algorithm);
    // Stops the running job at once; nothing of it is reported any more.
    void Stop();
    bool Running() const { return running_; }

signals:
    // Files done since the last batch, in the order they were done.
    void FilesDone(const std::vector<FileResult>& results);
    // The job's latest figures, after the batch of files they count.
    void ProgressMade(const JobProgress& progress);
    // The job's last files and figures have been handed over.
    void Finished();

private:
    struct Inbox;
    // Hands the next results on; whether more wait.
    bool DeliverSome();

    HashEngine engine_;
    std::shared_ptr<Inbox> inbox_;
    TTurnPacer* pacer_;
    bool running_ = false;
};
