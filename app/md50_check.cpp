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

void TMD5Form::StartCheck(const std::string& checksumFile)
{
    ClearList();
    if (ChecksumRead == nullptr) {
        ChecksumRead = new TChecksumRead(this);
        ChecksumRead->setObjectName(QStringLiteral("ChecksumRead"));
        connect(ChecksumRead, &TChecksumRead::EntriesRead, this, &TMD5Form::ChecksumEntriesRead);
    }
    CheckFolder = FolderWithSeparator(checksumFile);
    SetListMode(ListMode::Checked);
    ui->Pruefergebnis->hide();
    // The file is read on a thread of its own and its rows are listed as
    // they come, so a file of a million lines never stops the window; the
    // work can be stopped meanwhile, as digesting can.
    JobClock.start();
    ShowWorking(true);
    ChecksumRead->Start(checksumFile);
}

void TMD5Form::ChecksumEntriesRead(const ChecksumBatch& batch)
{
    std::vector<ListedFile> rows;
    rows.reserve(batch.entries.size());
    for (const ChecksumEntry& entry : batch.entries) {
        ListedFile listed;
        listed.path = ResolvedName(CheckFolder, entry.name);
        listed.name = entry.name;
        listed.algorithm = entry.algorithm;
        listed.expected = true;
        // The digest to compare with; the name lives on in the path and the row.
        listed.expectation.algorithm = entry.algorithm;
        listed.expectation.digest = entry.digest;
        listed.expectation.digestLength = entry.digestLength;
        rows.push_back(std::move(listed));
    }
    FillListeItems(std::move(rows));
    NotUnderstood = batch.notUnderstood;
    // Until the digesting starts, the strip counts the checksum file's bytes
    // and the files listed so far.
    ShowProgress(JobProgress{batch.bytesRead, batch.bytesTotal, 0, Model->RowCount()});
    if (batch.end)
        CheckListed(*batch.end);
}

void TMD5Form::CheckListed(const ChecksumReadEnd& end)
{
    if (!end.complete) {
        Model->Clear();
        ShowWorking(false);
        ShowMessage(QStringLiteral("Die Prüfsummendatei ist nicht lesbar."));
        return;
    }
    // The digest column names the algorithm of the file's lines, when they
    // share one; a file mixing them keeps the chosen name.
    const std::vector<ListedFile>& rows = Model->Rows();
    if (!rows.empty() && std::all_of(rows.begin(), rows.end(), [&rows](const ListedFile& file) {
            return file.algorithm == rows.front().algorithm;
        })) {
        Algorithm = rows.front().algorithm;
        const QSignalBlocker quiet(ui->Verfahren);
        ShowAlgorithm();
    }
    if (rows.empty()) {
        ShowWorking(false);
        ShowMessage(NotUnderstood == 0 ? QStringLiteral("Die Prüfsummendatei enthält keine Prüfsummen.")
                                       : QStringLiteral("Die Prüfsummendatei enthält keine Prüfsummen (%1).")
                                             .arg(Counted(NotUnderstood, "Zeile nicht verstanden",
                                                          "Zeilen nicht verstanden")));
        return;
    }
    StartListedJobs();
}

void TMD5Form::PasteDigest()
{
    if (Working() || Model->RowCount() == 0)
        return;
    const std::string text = QGuiApplication::clipboard()->text().toStdString();
    const std::string hex = DigestInText(text);
    const HashAlgorithmId algorithm = AlgorithmOfDigestLength(hex.size() / 2);
    if (algorithm == 0) {
        ShowMessage(QStringLiteral("In der Zwischenablage steht kein Hashwert."));
        return;
    }
    NotUnderstood = 0;
    bool again = false;
    for (std::size_t row = 0; row < Model->RowCount(); ++row) {
        ListedFile& file = Model->Row(row);
        file.expected = ReadHexDigest(hex, file.expectation);
        again = again || file.algorithm != algorithm || file.state != ListedFile::State::Done;
        file.algorithm = algorithm;
    }
    SetListMode(ListMode::Pasted);
    PasteSwitched = algorithm != Algorithm;
    if (PasteSwitched) {
        // The digest says which algorithm it is of: the files are digested
        // with that one, and the choice shows it.
        Algorithm = algorithm;
        const QSignalBlocker quiet(ui->Verfahren);
        ShowAlgorithm();
    }
    if (again)
        StartListedJobs();
    else
        Model->AllRowsChanged();
    ShowSummary();
}

void TMD5Form::SetListMode(ListMode mode)
{
    const bool added = mode != ListMode::Digests && !Model->ShowsResults();
    Model->SetMode(mode);
    if (!added)
        return;
    QTableView* list = ui->Liste;
    const QFontMetrics metrics(list->font());
    int widest = metrics.horizontalAdvance(QStringLiteral("Prüfung"));
    for (const RowVerdict verdict : {RowVerdict::Match, RowVerdict::Mismatch, RowVerdict::Missing, RowVerdict::Unreadable})
        widest = std::max(widest, metrics.horizontalAdvance(PathString(VerdictWord(verdict))));
    list->setColumnWidth(Model->ColumnOf(ListColumn::Result), widest + 2 * metrics.averageCharWidth() + 8);
}

void TMD5Form::ShowSummary()
{
    if (Model->Mode() == ListMode::Digests) {
        ui->Pruefergebnis->hide();
        return;
    }
    std::size_t matched = 0, wrong = 0, missing = 0, unreadable = 0, stopped = 0;
    for (std::size_t row = 0; row < Model->RowCount(); ++row) {
        switch (Model->VerdictOf(row)) {
        case RowVerdict::Match:
            ++matched;
            break;
        case RowVerdict::Mismatch:
            ++wrong;
            break;
        case RowVerdict::Missing:
            ++missing;
            break;
        case RowVerdict::Unreadable:
            ++unreadable;
            break;
        case RowVerdict::None:
            break;
        }
        stopped += Model->Rows()[row].state == ListedFile::State::Stopped;
    }
    const QString algorithm = PathString(AlgorithmName(Algorithm));
    QString text;
    if (Model->Mode() == ListMode::Pasted) {
        // A switch to the digest's algorithm is said: the user chose another.
        if (Job->Running())
            text = PasteSwitched ? QStringLiteral("Verfahren auf %1 gewechselt: die Dateien werden neu berechnet …")
                                 : QStringLiteral("Vergleich mit dem %1-Hashwert aus der Zwischenablage …");
        else if (matched == 0)
            text = QStringLiteral("Keine Datei hat den %1-Hashwert aus der Zwischenablage");
        else
            text = Counted(matched, "Datei hat", "Dateien haben") + QStringLiteral(" den %1-Hashwert aus der Zwischenablage");
        if (PasteSwitched && !Job->Running())
            text += QStringLiteral(" (Verfahren auf %1 gewechselt)");
        ShowMessage(text.arg(algorithm) + (Job->Running() ? QString() : QStringLiteral(".")));
        return;
    }
    text = QStringLiteral("%1 von %2 %3").arg(matched).arg(Model->RowCount()).arg(matched == 1 ? "stimmt" : "stimmen");
    if (wrong > 0)
        text += QStringLiteral(", %1 FALSCH").arg(wrong);
    if (missing > 0)
        text += QStringLiteral(", ") + Counted(missing, "fehlt", "fehlen");
    if (unreadable > 0)
        text += QStringLiteral(", %1 nicht lesbar").arg(unreadable);
    if (stopped > 0)
        text += QStringLiteral(", %1 abgebrochen").arg(stopped);
    if (NotUnderstood > 0)
        text += QStringLiteral(", ") + Counted(NotUnderstood, "Zeile nicht verstanden", "Zeilen nicht verstanden");
    if (ItemsLeftOut > 0)
        text += QStringLiteral(", ") + Counted(ItemsLeftOut, "weitere Datei nicht geprüft", "weitere Dateien nicht geprüft");
    ShowMessage(text);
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
