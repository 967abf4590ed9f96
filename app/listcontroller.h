#pragma once

// TListController: between the window and the services below it. It owns
// the list session and the three jobs that fill it (the hashing engine, the
// checksum file reader, the file gathering): the window asks it to open
// files or items, check a checksum file, compare a pasted digest, choose an
// algorithm, digest again or stop, and it tells the window what changed.
// Everything the user sees stays the window's: the list's view and model,
// the progress strip, the messages, the dialogs.

#include "session/listsession.h"

#include <QObject>
#include <QString>

#include <string>
#include <string_view>
#include <vector>

class TChecksumRead;
class TDigestJob;
class TGatherJob;

class TListController : public QObject {
    Q_OBJECT
public:
    explicit TListController(QObject* parent = nullptr);

    const ListSession& Session() const { return session_; }

    // A new list of `files`, digested with the chosen algorithm.
    void OpenFiles(const std::vector<GatheredFile>& files);
    // Dropped or named items (UTF-8 names): a checksum file among them is
    // checked, the others left out; else every file they name is listed,
    // the files of a folder found on a thread of their own.
    void OpenItems(std::vector<std::string> items);
    // A check of `checksumFile`; `itemsLeftOut` items dropped beside it are
    // counted in the summary.
    void Check(const std::string& checksumFile, std::size_t itemsLeftOut = 0);
    // Compares the digest in `clipboardText` with the listed files.
    PasteOutcome Compare(std::string_view clipboardText);
    void ChooseAlgorithm(HashAlgorithmId algorithm);
    // F5: the listed files digested again, once the list is whole.
    void DigestAgain();
    // Escape and "Abbrechen": the work stops, the rows not done say so.
    void Stop();
    // The window closes: every service stops at once, waiting for no file.
    void StopServices();
    // Folders searched, a checksum file read, or digests.
    bool Working() const;

signals:
    // The rows `changed`, or rows added or gone, or the list's columns.
    void RowsChanged(RowSpan changed);
    void ProgressMade(const JobProgress& progress);
    // A check begins: what was said about the last list no longer holds.
    void CheckStarted();
    // A reading of a checksum file or a digesting begins.
    void WorkStarted();
    // Folders are searched for files.
    void SearchStarted();
    // The work is over (done, or stopped).
    void WorkEnded();
    // The summary's counts or words may have changed.
    void SummaryChanged();
    // The session's algorithm changed by what a check or a paste found.
    void AlgorithmChanged();
    // A check that ended without rows to digest says why.
    void CheckFailed(const QString& message);

private:
    void ClearList();
    void StartListedJobs();
    void StartNextJob();
    void FilesGathered(const std::vector<GatheredFile>& files, bool first, bool last);
    void ChecksumEntriesRead(const ChecksumBatch& batch);
    void CheckListed(const ChecksumReadEnd& end);

    ListSession session_;
    TDigestJob* job_;
    TGatherJob* gatherer_;
    TChecksumRead* checksumRead_;
};
