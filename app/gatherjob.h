#pragma once

// TGatherJob: the window's side of the file gathering. The files a drop or
// the command line names are listed on a thread of their own; the list comes
// back to the window on the window's thread.

#include "engine/filegathering.h"

#include <QObject>

#include <string>
#include <vector>

class TGatherJob : public QObject {
    Q_OBJECT
public:
    explicit TGatherJob(QObject* parent = nullptr);

    // Lists `items` (UTF-8 names); a gathering still running is stopped first
    // and reports nothing any more.
    void Start(std::vector<std::string> items);
    void Stop();
    bool Running() const { return running_; }

signals:
    void Gathered(const std::vector<GatheredFile>& files);

private:
    FileGathering gathering_;
    bool running_ = false;
    unsigned round_ = 0; // tells a late list of a stopped gathering from the running one's
};
