// Checking: the files a checksum file names, digested and compared with its
// digests; and a digest from the clipboard compared with the listed ones.
// Each row says its result in words, so it reads without colour too.

#include "md50.h"

#include "algorithmnames.h"
#include "checksumread.h"
#include "digestjob.h"
#include "filedialog.h"
#include "pathtext.h"
#include "ui_md50.h"

#include "platform/pathparts.h"
#include "support/qorfunk.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTableView>

#include <algorithm>
#include <cstring>

namespace {

QString Counted(std::size_t count, const char* one, const char* many)
{
    return QStringLiteral("%1 %2").arg(count).arg(QString::fromUtf8(count == 1 ? one : many));
}

} // namespace

void TMD5Form::BPruefenClick()
{
    TFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("CheckDialog"));
    dialog.setWindowTitle(QStringLiteral("Prüfsummendatei auswählen"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setNameFilters({QStringLiteral("Prüfsummendateien (*.md5 *.sha1 *.sha224 *.sha256 *.sha384 "
                                          "*.sha512 *SUMS *.txt)"),
                           QStringLiteral("Alle Dateien (*)")});
    StartInRememberedFolder(dialog, "MD5LoadPath");
    if (dialog.exec() != QDialog::Accepted)
        return;
    StartCheck(PathBytes(dialog.FileName()));
    RememberFolder("MD5LoadPath", dialog.FileName());
}

void TMD5Form::StartCheck(const std::string& checksumFile, std::size_t itemsLeftOut)
{
    ClearList();
    if (ChecksumRead == nullptr) {
        ChecksumRead = new TChecksumRead(this);
        ChecksumRead->setObjectName(QStringLiteral("ChecksumRead"));
        connect(ChecksumRead, &TChecksumRead::EntriesRead, this, &TMD5Form::ChecksumEntriesRead);
    }
    Session.StartCheck(checksumFile, itemsLeftOut);
    Model->Refresh();
    ui->Pruefergebnis->hide();
    // The file is read on a thread of its own and its rows are listed as
    // they come, so a file of a million lines never stops the window; the
    // work can be stopped meanwhile, as digesting can.
    JobClock.start();
    Pace.Restart();
    ShowWorking(true);
    ChecksumRead->Start(checksumFile);
}

void TMD5Form::ChecksumEntriesRead(const ChecksumBatch& batch)
{
    Model->Refresh(Session.AddChecksumEntries(batch));
    // Until the digesting starts, the strip counts the checksum file's bytes
    // and the files listed so far.
    ShowProgress(JobProgress{batch.bytesRead, batch.bytesTotal, 0, Session.RowCount()});
    if (batch.end)
        CheckListed(*batch.end);
}

void TMD5Form::CheckListed(const ChecksumReadEnd& end)
{
    // The digest column names the algorithm of the file's lines, when they
    // share one; a file mixing them keeps the chosen name.
    const CheckListing listing = Session.EndChecksumRead(end);
    Model->Refresh();
    {
        const QSignalBlocker quiet(ui->Verfahren);
        ShowAlgorithm();
    }
    switch (listing) {
    case CheckListing::Unreadable:
        ShowWorking(false);
        ShowMessage(QStringLiteral("Die Prüfsummendatei ist nicht lesbar."));
        return;
    case CheckListing::NoEntries: {
        const std::size_t notUnderstood = Session.NotUnderstood();
        ShowWorking(false);
        ShowMessage(notUnderstood == 0 ? QStringLiteral("Die Prüfsummendatei enthält keine Prüfsummen.")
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

void TMD5Form::PasteDigest()
{
    if (Working() || Session.RowCount() == 0)
        return;
    const PasteOutcome outcome = Session.ComparePasted(QGuiApplication::clipboard()->text().toStdString());
    if (!outcome.found) {
        ShowMessage(QStringLiteral("In der Zwischenablage steht kein Hashwert."));
        return;
    }
    // Every row's verdict is new.
    Model->Refresh(RowSpan{0, Session.RowCount()});
    if (outcome.switched) {
        // The digest says which algorithm it is of: the files are digested
        // with that one, and the choice shows it.
        const QSignalBlocker quiet(ui->Verfahren);
        ShowAlgorithm();
    }
    if (outcome.digestsNeeded)
        StartListedJobs();
    ShowSummary();
}

void TMD5Form::FitResultColumn()
{
    const int column = Model->ColumnOf(ListColumn::Result);
    if (column < 0)
        return;
    QTableView* list = ui->Liste;
    const QFontMetrics metrics(list->font());
    int widest = metrics.horizontalAdvance(QStringLiteral("Prüfung"));
    for (const Verdict verdict : {Verdict::Match, Verdict::Mismatch, Verdict::Missing, Verdict::Unreadable})
        widest = std::max(widest, metrics.horizontalAdvance(PathString(VerdictWord(verdict))));
    list->setColumnWidth(column, widest + 2 * metrics.averageCharWidth() + 8);
}

void TMD5Form::ShowSummary()
{
    const std::string text = SummaryText(Session);
    if (text.empty())
        ui->Pruefergebnis->hide();
    else
        ShowMessage(PathString(text));
}

void TMD5Form::ShowMessage(const QString& text)
{
    ui->Pruefergebnis->setText(QStringLiteral(" %1 ").arg(text));
    ui->Pruefergebnis->setToolTip(text);
    FitMessage();
    ui->Pruefergebnis->show();
}

void TMD5Form::FitMessage()
{
    // Drawn over the list's frame, as a caption would be, only as wide as the
    // text and never past the frame.
    ui->Pruefergebnis->resize(std::min(ui->Pruefergebnis->sizeHint().width(), ui->Gruppe3->width() - 16), 15);
}
