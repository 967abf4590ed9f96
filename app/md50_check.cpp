// Checking: the files a checksum file names, digested and compared with its
// digests; and a digest from the clipboard compared with the listed ones.
// Each row says its result in words, so it reads without colour too.

#include "md50.h"

#include "algorithmnames.h"
#include "checksumread.h"
#include "digestjob.h"
#include "filedialog.h"
#include "listcell.h"
#include "pathtext.h"
#include "ui_md50.h"

#include "platform/pathparts.h"
#include "support/qorfunk.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTableWidgetItem>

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
    Checked = true;
    CheckFolder = FolderWithSeparator(checksumFile);
    ShowResultColumn(true);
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
        Listed.push_back(std::move(listed));
        FillListeItems(VisibleFileName(entry.name), ShortText());
    }
    NotUnderstood = batch.notUnderstood;
    // Until the digesting starts, the strip counts the checksum file's bytes
    // and the files listed so far.
    ShowProgress(JobProgress{batch.bytesRead, batch.bytesTotal, 0, Listed.size()});
    if (batch.end)
        CheckListed(*batch.end);
}

void TMD5Form::CheckListed(const ChecksumReadEnd& end)
{
    if (!end.complete) {
        Listed.clear();
        ui->Liste->setRowCount(0);
        ShowWorking(false);
        ShowMessage(QStringLiteral("Die Prüfsummendatei ist nicht lesbar."));
        return;
    }
    // The digest column names the algorithm of the file's lines, when they
    // share one; a file mixing them keeps the chosen name.
    if (!Listed.empty() && std::all_of(Listed.begin(), Listed.end(), [this](const ListedFile& file) {
            return file.algorithm == Listed.front().algorithm;
        })) {
        Algorithm = Listed.front().algorithm;
        const QSignalBlocker quiet(ui->Verfahren);
        ShowAlgorithm();
    }
    if (Listed.empty()) {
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
    if (Working() || Listed.empty())
        return;
    const std::string text = QGuiApplication::clipboard()->text().toStdString();
    const std::string hex = DigestInText(text);
    const HashAlgorithmId algorithm = AlgorithmOfDigestLength(hex.size() / 2);
    if (algorithm == 0) {
        ShowMessage(QStringLiteral("In der Zwischenablage steht kein Hashwert."));
        return;
    }
    Checked = false;
    NotUnderstood = 0;
    ShowResultColumn(true);
    bool again = false;
    for (ListedFile& file : Listed) {
        file.expected = ReadHexDigest(hex, file.expectation);
        again = again || file.algorithm != algorithm || file.state != ListedFile::State::Done;
        file.algorithm = algorithm;
    }
    PastedDigest = hex;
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
        ShowAllRows();
    ShowSummary();
}

void TMD5Form::ShowResultColumn(bool shown)
{
    QTableWidget* list = ui->Liste;
    if ((list->columnCount() > 2) == shown)
        return;
    if (shown) {
        list->insertColumn(1);
        list->setHorizontalHeaderItem(1, new QTableWidgetItem(QStringLiteral("Prüfung")));
        for (int row = 0; row < list->rowCount(); ++row)
            list->setItem(row, 1, new QTableWidgetItem);
        const QFontMetrics metrics(list->font());
        int widest = metrics.horizontalAdvance(QStringLiteral("Prüfung"));
        for (const char* word : {"stimmt", "FALSCH", "fehlt", "nicht lesbar"})
            widest = std::max(widest, metrics.horizontalAdvance(QString::fromUtf8(word)));
        list->setColumnWidth(1, widest + 2 * metrics.averageCharWidth() + 8);
    } else {
        list->removeColumn(1);
    }
    ShowAlgorithm();
}

QString TMD5Form::VerdictText(int row) const
{
    const ListedFile& file = Listed[static_cast<std::size_t>(row)];
    if (!file.expected || file.state != ListedFile::State::Done)
        return {};
    const FileResult& result = file.result;
    const bool same = result.digestLength == file.expectation.digestLength &&
                      std::memcmp(result.digest.data(), file.expectation.digest.data(), result.digestLength) == 0;
    // A pasted digest is looked for among the rows: only the ones that have
    // it say so.
    if (!Checked)
        return same && result.digestLength > 0 ? QStringLiteral("stimmt") : QString();
    switch (result.outcome) {
    case FileOutcome::Missing:
        return QStringLiteral("fehlt");
    case FileOutcome::NotAFile:
    case FileOutcome::Unreadable:
        return QStringLiteral("nicht lesbar");
    case FileOutcome::Digested:
    case FileOutcome::Changed:
        break;
    }
    return same ? QStringLiteral("stimmt") : QStringLiteral("FALSCH");
}

void TMD5Form::ShowSummary()
{
    if (!Checked && PastedDigest.empty()) {
        ui->Pruefergebnis->hide();
        return;
    }
    std::size_t matched = 0, wrong = 0, missing = 0, unreadable = 0, stopped = 0;
    for (int row = 0; row < static_cast<int>(Listed.size()); ++row) {
        const QString verdict = VerdictText(row);
        matched += verdict == QStringLiteral("stimmt");
        wrong += verdict == QStringLiteral("FALSCH");
        missing += verdict == QStringLiteral("fehlt");
        unreadable += verdict == QStringLiteral("nicht lesbar");
        stopped += Listed[static_cast<std::size_t>(row)].state == ListedFile::State::Stopped;
    }
    const QString algorithm = PathString(AlgorithmName(Algorithm));
    QString text;
    if (!Checked) {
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
    text = QStringLiteral("%1 von %2 %3").arg(matched).arg(Listed.size()).arg(matched == 1 ? "stimmt" : "stimmen");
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
