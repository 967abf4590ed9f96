#include "listcontroller.h"

#include "checksumread.h"
#include "digestjob.h"
#include "gatherjob.h"

#include "engine/checksumitem.h"

#include <algorithm>
#include <utility>

namespace {

QString Counted(std::size_t count, const char* one, const char* many)
{
    return QStringLiteral("%1 %2").arg(count).arg(QString::fromUtf8(count == 1 ? one : many));
}

} // namespace

TListController::TListController(QObject* parent)
    : QObject(parent), job_(new TDigestJob(this)), gatherer_(new TGatherJob(this)), checksumRead_(new TChecksumRead(this))
{
    job_->setObjectName(QStringLiteral("Job"));
    connect(job_, &TDigestJob::FilesDone, this,
            [this](const std::vector<FileResult>& results) { emit RowsChanged(session_.ApplyResults(results)); });
    connect(job_, &TDigestJob::ProgressMade, this, &TListController::ProgressMade);
    connect(job_, &TDigestJob::Finished, this, &TListController::StartNextJob);
    gatherer_->setObjectName(QStringLiteral("Gatherer"));
    connect(gatherer_, &TGatherJob::Gathered, this, &TListController::FilesGathered);
    checksumRead_->setObjectName(QStringLiteral("ChecksumRead"));
    connect(checksumRead_, &TChecksumRead::EntriesRead, this, &TListController::ChecksumEntriesRead);
}

void TListController::OpenFiles(const std::vector<GatheredFile>& files)
{
    ClearList();
    emit RowsChanged(session_.AddFiles(files));
    emit RowsChanged(session_.ListingDone());
    StartListedJobs();
}

void TListController::OpenItems(std::vector<std::string> items)
{
    if (items.empty())
        return;
    const auto checksumFile = std::find_if(items.begin(), items.end(), IsChecksumFile);
    if (checksumFile != items.end()) {
        // A download and its checksum file, dropped together: the check
        // answers for the download; the other items are said to be left out.
        Check(*checksumFile, items.size() - 1);
        return;
    }
    job_->Stop();
    emit SearchStarted();
    gatherer_->Start(std::move(items));
}

void TListController::FilesGathered(const std::vector<GatheredFile>& files, bool first, bool last)
{
    // The old list stays until the new one comes; a stop before that keeps it.
    if (first)
        ClearList();
    emit RowsChanged(session_.AddFiles(files));
    if (!last)
        return;
    // Names shown alike for files of different folders are told apart.
    emit RowsChanged(session_.ListingDone());
    emit WorkEnded();
    StartListedJobs();
}

void TListController::Check(const std::string& checksumFile, std::size_t itemsLeftOut)
{
    ClearList();
    session_.StartCheck(checksumFile, itemsLeftOut);
    emit RowsChanged({});
    emit CheckStarted();
    // The file is read on a thread of its own and its rows are listed as
    // they come, so a file of a million lines never stops the window; the
    // work can be stopped meanwhile, as digesting can.
    emit WorkStarted();
    checksumRead_->Start(checksumFile, session_.Algorithm());
}

void TListController::ChecksumEntriesRead(const ChecksumBatch& batch)
{
    emit RowsChanged(session_.AddChecksumEntries(batch));
    // Until the digesting starts, the strip counts the checksum file's bytes
    // and the files listed so far.
    emit ProgressMade(JobProgress{batch.bytesRead, batch.bytesTotal, 0, session_.RowCount()});
    if (batch.end)
        CheckListed(*batch.end);
}

void TListController::CheckListed(const ChecksumReadEnd& end)
{
    // The digest column names the algorithm of the file's lines, when they
    // share one; a file mixing them keeps the chosen name.
    const CheckListing listing = session_.EndChecksumRead(end);
    emit RowsChanged({});
    emit AlgorithmChanged();
    switch (listing) {
    case CheckListing::Unreadable:
        emit WorkEnded();
        emit CheckFailed(QStringLiteral("Die Prüfsummendatei ist nicht lesbar."));
        return;
    case CheckListing::NoEntries: {
        const std::size_t notUnderstood = session_.NotUnderstood();
        emit WorkEnded();
        emit CheckFailed(notUnderstood == 0 ? QStringLiteral("Die Prüfsummendatei enthält keine Prüfsummen.")
                                            : QStringLiteral("Die Prüfsummendatei enthält keine Prüfsummen (%1).")
                                                  .arg(Counted(notUnderstood, "Zeile nicht verstanden",
                                                               "Zeilen nicht verstanden")));
        return;
    }
    case CheckListing::Ready:
        StartListedJobs();
        return;
    }
}

PasteOutcome TListController::Compare(std::string_view clipboardText)
{
    const PasteOutcome outcome = session_.ComparePasted(clipboardText);
    if (!outcome.found)
        return outcome;
    // Every row's verdict is new.
    emit RowsChanged(RowSpan{0, session_.RowCount()});
    // The digest says which algorithm it is of: the files are digested with
    // that one, and the choice shows it.
    if (outcome.switched)
        emit AlgorithmChanged();
    if (outcome.digestsNeeded)
        StartListedJobs();
    emit SummaryChanged();
    return outcome;
}

void TListController::ChooseAlgorithm(HashAlgorithmId algorithm)
{
    if (algorithm == session_.Algorithm())
        return;
    // The caption, the report's header and the checksum file name the chosen
    // algorithm, so the rows show its digests: they are digested anew with
    // it, and a checked or compared list returns to plain digests.
    const bool again = session_.ChooseAlgorithm(algorithm);
    emit RowsChanged(RowSpan{0, session_.RowCount()});
    emit SummaryChanged();
    if (again)
        DigestAgain();
}

void TListController::DigestAgain()
{
    // While a checksum file is read or folders searched, the list is not whole yet.
    if (session_.RowCount() > 0 && !gatherer_->Running() && !checksumRead_->Running())
        StartListedJobs();
}

void TListController::Stop()
{
    if (!Working())
        return;
    // A search given up before its files come keeps the list as it was; the
    // rows it had listed already say they were stopped, as rows not digested do.
    StopServices();
    emit RowsChanged(session_.Stop());
    emit WorkEnded();
}

void TListController::StopServices()
{
    job_->Stop();
    gatherer_->Stop();
    checksumRead_->Stop();
}

bool TListController::Working() const
{
    return job_->Running() || gatherer_->Running() || checksumRead_->Running();
}

void TListController::ClearList()
{
    job_->Stop();
    checksumRead_->Stop();
    session_.Clear();
    emit RowsChanged({});
}

void TListController::StartListedJobs()
{
    job_->Stop();
    // A fresh list of waiting rows changes nothing on screen: it starts at once.
    emit RowsChanged(session_.PlanDigests());
    emit SummaryChanged();
    emit WorkStarted();
    emit ProgressMade(JobProgress{0, 0, 0, session_.RowCount()});
    StartNextJob();
}

void TListController::StartNextJob()
{
    // A checksum file mixing algorithms is digested one algorithm after the
    // other, each file once, with the algorithm its line names.
    std::optional<DigestJobOrder> order = session_.NextJob();
    if (!order) {
        emit WorkEnded();
        return;
    }
    job_->Start(std::move(order->files), order->algorithm);
}
