// The work on the listed files: the hashing engine digests them on threads of
// its own while the window goes on answering; the rows fill as files are done.

#include "md50.h"

#include "listcontroller.h"
#include "pathtext.h"
#include "ui_md50.h"

#include "session/timeleft.h"

#include "support/qorfunk.h"

#include <QFontMetrics>
#include <QTimer>

#include <algorithm>

void TMD5Form::WorkStarted()
{
    JobClock.start();
    Pace.Restart();
    ShowWorking(true);
}

void TMD5Form::WorkEnded()
{
    ShowWorking(false);
    ShowSummary();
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
