// The work on the listed files: the hashing engine digests them on threads of
// its own while the window goes on answering; the rows fill as files are done.

#include "md50.h"

#include "checksumread.h"
#include "digestjob.h"
#include "gatherjob.h"
#include "pathtext.h"
#include "ui_md50.h"

#include "session/timeleft.h"

#include "support/qorfunk.h"

#include <QFontMetrics>
#include <QTimer>

#include <algorithm>

void TMD5Form::StartDigests(const std::vector<GatheredFile>& files)
{
    ClearList();
    FillListeItems(files);
    Model->Refresh(Session.ListingDone());
    StartListedJobs();
}

void TMD5Form::ClearList()
{
    Job->Stop();
    if (ChecksumRead != nullptr)
        ChecksumRead->Stop();
    Session.Clear();
    Model->Refresh();
}

void TMD5Form::StartListedJobs()
{
    Job->Stop();
    // A fresh list of waiting rows changes nothing on screen: it starts at once.
    Model->Refresh(Session.PlanDigests());
    ShowSummary();
    JobClock.start();
    Pace.Restart();
    ShowWorking(true);
    ShowProgress(JobProgress{0, 0, 0, Session.RowCount()});
    StartNextJob();
}

void TMD5Form::StartNextJob()
{
    // A checksum file mixing algorithms is digested one algorithm after the
    // other, each file once, with the algorithm its line names.
    std::optional<DigestJobOrder> order = Session.NextJob();
    if (!order) {
        ShowWorking(false);
        ShowSummary();
        return;
    }
    Job->Start(std::move(order->files), order->algorithm);
}

void TMD5Form::DigestAgain()
{
    // While a checksum file is read or folders searched, the list is not whole yet.
    if (Session.RowCount() > 0 && !Gatherer->Running() && !(ChecksumRead != nullptr && ChecksumRead->Running()))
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
    Model->Refresh(Session.Stop());
    ShowWorking(false);
    ShowSummary();
}

void TMD5Form::FilesDone(const std::vector<FileResult>& results)
{
    Model->Refresh(Session.ApplyResults(results));
}

void TMD5Form::DigestsFinished()
{
    StartNextJob();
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

    // The pace of the last seconds, and from it and the bytes left the time
    // the work still takes, once both can be told.
    Pace.Add(std::chrono::milliseconds(JobClock.elapsed()), progress.bytesDone);
    const std::optional<double> pace = Pace.BytesPerSecond();
    const std::optional<std::chrono::seconds> left = Pace.TimeLeft(progress.bytesTotal);
    const QString files = QStringLiteral("%1 von %2").arg(progress.filesDone).arg(progress.filesTotal);
    const QString speed = pace ? PathString(SpeedText(*pace)) : QString();
    const QString rest = left ? QStringLiteral(" · ") + PathString(TimeLeftText(*left)) : QString();
    const QString whole = speed.isEmpty() ? files + QStringLiteral(" Dateien") + rest
                                          : files + QStringLiteral(" Dateien · ") + speed + rest;
    // The longest form that fits the strip; the whole text is the tooltip.
    const QFontMetrics metrics(ui->FortschrittText->font());
    QString shown = files;
    const QString shorter = speed.isEmpty() ? files + rest : files + QStringLiteral(" · ") + speed + rest;
    // The pace goes before the time left, which the tooltip always tells.
    for (const QString& form : {whole, shorter, speed.isEmpty() ? files + rest : files + QStringLiteral(" · ") + speed,
                                files + rest})
        if (metrics.horizontalAdvance(form) <= ui->FortschrittText->contentsRect().width()) {
            shown = form;
            break;
        }
    ui->FortschrittText->setText(shown);
    ui->FortschrittText->setToolTip(whole);
    ui->Fortschritt->setToolTip(whole);
}
