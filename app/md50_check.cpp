// Checking: the files a checksum file names, digested and compared with its
// digests; and a digest from the clipboard compared with the listed ones.
// Each row says its result in words, so it reads without colour too.

#include "md50.h"

#include "filedialog.h"
#include "listcontroller.h"
#include "pathtext.h"
#include "ui_md50.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTableView>

#include <algorithm>

void TMD5Form::BPruefenClick()
{
    TFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("CheckDialog"));
    dialog.setWindowTitle(QStringLiteral("Prüfsummendatei auswählen"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Every extension of the catalogue, the tools' *SUMS files and texts.
    QString patterns;
    for (const HashAlgorithm& algorithm : HashCatalogue())
        patterns += QStringLiteral("*.") + QString::fromUtf8(algorithm.Extension.data(),
                                                            static_cast<qsizetype>(algorithm.Extension.size())) + ' ';
    dialog.setNameFilters({QStringLiteral("Prüfsummendateien (") + patterns + QStringLiteral("*SUMS *.txt)"),
                           QStringLiteral("Alle Dateien (*)")});
    StartInRememberedFolder(dialog, "MD5LoadPath");
    if (dialog.exec() != QDialog::Accepted)
        return;
    Controller->Check(PathBytes(dialog.FileName()));
    RememberFolder("MD5LoadPath", dialog.FileName());
}

void TMD5Form::PasteDigest()
{
    if (Controller->Working() || Controller->Session().RowCount() == 0)
        return;
    const PasteOutcome outcome = Controller->Compare(QGuiApplication::clipboard()->text().toStdString());
    // Of several digests none is picked: a guess would give a verdict on
    // a digest the user never meant.
    if (outcome.several)
        ShowMessage(QStringLiteral("In der Zwischenablage stehen mehrere verschiedene Hashwerte; bitte nur einen "
                                   "kopieren."));
    else if (!outcome.found)
        ShowMessage(QStringLiteral("In der Zwischenablage steht kein Hashwert."));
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
    const std::string text = SummaryText(Controller->Session());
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
