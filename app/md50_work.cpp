// The work on the listed files: the hashing engine digests them on threads of
// its own while the window goes on answering; the rows fill as files are done.

#include "md50.h"

#include "checksumread.h"
#include "listcell.h"
#include "digestjob.h"
#include "gatherjob.h"
#include "pathtext.h"
#include "ui_md50.h"

#include "hash/mem_util.h"
#include "platform/pathparts.h"
#include "support/qorfunk.h"

#include <QFontMetrics>
#include <QLocale>
#include <QTimer>

#include <algorithm>

namespace {

// What a stopped row shows, and its result file writes, instead of a digest.
constexpr std::string_view StoppedText = "abgebrochen";

// Why a file has no digest, or why its digest is in doubt; empty for a plain digest.
QString NoteOf(FileOutcome outcome)
{
    switch (outcome) {
    case FileOutcome::Digested:
        return {};
    case FileOutcome::Changed:
        return QStringLiteral("beim Lesen geändert");
    case FileOutcome::Missing:
        return QStringLiteral("nicht vorhanden");
    case FileOutcome::NotAFile:
        return QStringLiteral("keine Datei");
    case FileOutcome::Unreadable:
        return QStringLiteral("nicht lesbar");
    }
    return {};
}

// A digest as the list shows it in upper case: two digits a byte, "A" to "F".
ShortText DigestText(const FileResult& result)
{
    if (result.digestLength == 0)
        return {};
    const auto last = static_cast<std::int32_t>(result.digestLength) - 1;
    return UpperCaseDE(ShortText(HexTextUpTo(result.digest.data(), last)));
}

// Bytes a second in decimal units, as disks and networks are measured: "1,4 GB/s".
QString SpeedText(double bytesPerSecond)
{
    static const QLocale german(QLocale::German, QLocale::Germany);
    const char* unit = "kB/s";
    double amount = bytesPerSecond / 1e3;
    if (bytesPerSecond >= 1e9) {
        unit = "GB/s";
        amount = bytesPerSecond / 1e9;
    } else if (bytesPerSecond >= 1e6) {
        unit = "MB/s";
        amount = bytesPerSecond / 1e6;
    }
    return german.toString(amount, 'f', 1) + QChar(' ') + QLatin1String(unit);
}

} // namespace

void TMD5Form::StartDigests(const std::vector<GatheredFile>& files)
{
    ClearList();
    ListFiles(files);
    StartListedJobs();
}

void TMD5Form::ClearList()
{
    Job->Stop();
    if (ChecksumRead != nullptr)
        ChecksumRead->Stop();
    Listed.clear();
    Checked = false;
    ItemsLeftOut = 0;
    NotUnderstood = 0;
    PastedDigest.clear();
    ShowResultColumn(false);
    ui->Liste->setRowCount(0);
}

void TMD5Form::ListFiles(const std::vector<GatheredFile>& files)
{
    for (const GatheredFile& file : files) {
        ListedFile listed;
        listed.path = file.path;
        listed.name = file.name;
        listed.algorithm = Algorithm;
        Listed.push_back(std::move(listed));
        FillListeItems(VisibleFileName(file.name), {});
    }
}

void TMD5Form::StartListedJobs()
{
    Job->Stop();
    JobsToCome.clear();
    for (std::size_t row = 0; row < Listed.size(); ++row) {
        ListedFile& file = Listed[row];
        // A waiting row shows nothing yet: only the others are shown anew,
        // so a fresh list of a million rows starts at once.
        const bool shown = file.state != ListedFile::State::Waiting;
        file.state = ListedFile::State::Waiting;
        file.result = FileResult();
        if (shown)
            ShowRow(static_cast<int>(row));
        if (std::find(JobsToCome.begin(), JobsToCome.end(), file.algorithm) == JobsToCome.end())
            JobsToCome.push_back(file.algorithm);
    }
    ShowSummary();
    JobClock.start();
    ShowWorking(true);
    ShowProgress(JobProgress{0, 0, 0, Listed.size()});
    StartNextJob();
}

void TMD5Form::StartNextJob()
{
    // A checksum file mixing algorithms is digested one algorithm after the
    // other, each file once, with the algorithm its line names.
    const HashAlgorithmId algorithm = JobsToCome.empty() ? Algorithm : JobsToCome.front();
    if (!JobsToCome.empty())
        JobsToCome.erase(JobsToCome.begin());
    JobRows.clear();
    std::vector<std::string> files;
    for (std::size_t row = 0; row < Listed.size(); ++row) {
        if (Listed[row].algorithm == algorithm) {
            JobRows.push_back(row);
            files.push_back(Listed[row].path);
        }
    }
    Job->Start(files, algorithm);
}

void TMD5Form::DigestAgain()
{
    // While a checksum file is read or folders searched, the list is not whole yet.
    if (!Listed.empty() && !Gatherer->Running() && !(ChecksumRead != nullptr && ChecksumRead->Running()))
        StartListedJobs();
}

void TMD5Form::StopDigests()
{
    if (!Working())
        return;
    // A search given up before its files come keeps the list as it was; the
    // rows it had listed already say they were stopped, as rows not digested do.
    Gatherer->Stop();
    Job->Stop();
    if (ChecksumRead != nullptr)
        ChecksumRead->Stop();
    JobsToCome.clear();
    for (std::size_t row = 0; row < Listed.size(); ++row) {
        if (Listed[row].state == ListedFile::State::Waiting) {
            Listed[row].state = ListedFile::State::Stopped;
            ShowRow(static_cast<int>(row));
        }
    }
    ShowWorking(false);
    ShowSummary();
}

void TMD5Form::FilesDone(const std::vector<FileResult>& results)
{
    for (const FileResult& result : results) {
        if (result.index >= JobRows.size())
            continue;
        const std::size_t row = JobRows[result.index];
        Listed[row].state = ListedFile::State::Done;
        Listed[row].result = result;
        ShowRow(static_cast<int>(row));
    }
}

void TMD5Form::DigestsFinished()
{
    if (!JobsToCome.empty()) {
        StartNextJob();
        return;
    }
    ShowWorking(false);
    ShowSummary();
}

bool TMD5Form::Working() const
{
    return Job->Running() || Gatherer->Running() || (ChecksumRead != nullptr && ChecksumRead->Running());
}

void TMD5Form::ShowWorking(bool working)
{
    // No half list is saved, and no second choice starts over the first.
    for (QWidget* command : {static_cast<QWidget*>(ui->BCalc), static_cast<QWidget*>(ui->BSave),
                             static_cast<QWidget*>(ui->BPruefen), static_cast<QWidget*>(ui->Verfahren)})
        command->setEnabled(!working);
    // The progress shows only for work that lasts: one small file would make
    // it flicker. Work that follows work (the digests after the reading of a
    // checksum file) keeps the strip.
    if (working && !ui->BAbbrechen->isHidden())
        return;
    if (working)
        ProgressDelay->start();
    else
        ProgressDelay->stop();
    ShowProgressStrip(false);
}

void TMD5Form::ShowProgressStrip(bool shown)
{
    for (QWidget* part : {static_cast<QWidget*>(ui->Fortschritt), static_cast<QWidget*>(ui->FortschrittText),
                          static_cast<QWidget*>(ui->BAbbrechen)})
        part->setVisible(shown);
    // The strip takes the place of the choice of algorithm and "Prüfen".
    ui->Verfahren->setVisible(!shown);
    ui->BPruefen->setVisible(!shown);
}

void TMD5Form::ShowProgress(const JobProgress& progress)
{
    // Kernel files claim no size and growing files more than they claimed:
    // the bar then shows the files done.
    if (progress.bytesTotal > 0 && progress.bytesDone <= progress.bytesTotal) {
        ui->Fortschritt->setRange(0, 1000);
        ui->Fortschritt->setValue(static_cast<int>(progress.bytesDone * 1000 / progress.bytesTotal));
    } else {
        ui->Fortschritt->setRange(0, static_cast<int>(std::max<std::size_t>(progress.filesTotal, 1)));
        ui->Fortschritt->setValue(static_cast<int>(progress.filesDone));
    }

    const QString files = QStringLiteral("%1 von %2").arg(progress.filesDone).arg(progress.filesTotal);
    const qint64 elapsedMs = JobClock.elapsed();
    const QString speed =
        elapsedMs >= 200 ? SpeedText(static_cast<double>(progress.bytesDone) * 1000.0 / elapsedMs) : QString();
    const QString whole = speed.isEmpty() ? files + QStringLiteral(" Dateien")
                                          : files + QStringLiteral(" Dateien · ") + speed;
    // The longest form that fits the strip; the whole text is the tooltip.
    const QFontMetrics metrics(ui->FortschrittText->font());
    QString shown = files;
    for (const QString& form : {whole, speed.isEmpty() ? files : files + QStringLiteral(" · ") + speed})
        if (metrics.horizontalAdvance(form) <= ui->FortschrittText->contentsRect().width()) {
            shown = form;
            break;
        }
    ui->FortschrittText->setText(shown);
    ui->FortschrittText->setToolTip(whole);
    ui->Fortschritt->setToolTip(whole);
}

void TMD5Form::ShowRow(int row)
{
    const ListedFile& file = Listed[static_cast<std::size_t>(row)];
    ShortText digest;
    QString note;
    bool muted = false;
    switch (file.state) {
    case ListedFile::State::Waiting:
        break;
    case ListedFile::State::Stopped:
        // Never an empty cell, which could be read as a file without a digest.
        digest = StoppedText;
        muted = true;
        break;
    case ListedFile::State::Done:
        digest = DigestText(file.result);
        note = NoteOf(file.result.outcome);
        // Lower case comes before the blocks of four.
        if (ui->RKlein->isChecked())
            digest = LowerCaseText(digest);
        if (ui->CGruppe->isChecked())
            digest = GroupDigest(digest);
        break;
    }
    if (ui->Liste->columnCount() > 2) {
        const QString verdict = VerdictText(row);
        QTableWidgetItem* result = ui->Liste->item(row, 1);
        SetCellText(*result, ShortText(verdict.toStdString()));
        // The words carry the result; the colour only adds to them.
        if (verdict == QStringLiteral("stimmt"))
            result->setForeground(QColor(0x1d, 0x6e, 0x27));
        else if (verdict == QStringLiteral("FALSCH"))
            result->setForeground(QColor(0xc0, 0x10, 0x10));
        else
            result->setData(Qt::ForegroundRole, QVariant());
    }
    QTableWidgetItem* item = ui->Liste->item(row, DigestColumn());
    SetCellText(*item, digest);
    item->setData(CellNoteRole, note);
    if (muted)
        item->setForeground(ui->Liste->palette().color(QPalette::Disabled, QPalette::Text));
    else
        item->setData(Qt::ForegroundRole, QVariant());
}

int TMD5Form::DigestColumn() const
{
    return ui->Liste->columnCount() - 1;
}

void TMD5Form::ShowAllRows()
{
    for (int row = 0; row < static_cast<int>(Listed.size()); ++row)
        ShowRow(row);
}
