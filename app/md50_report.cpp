// "Speichern": the rows of the list as a text file with a five-line header.

#include "md50.h"

#include "filedialog.h"
#include "pathtext.h"
#include "reportfile.h"
#include "ui_md50.h"

#include "platform/clock.h"
#include "support/qorfunk.h"

#include <QFile>
#include <QMessageBox>

namespace {

// Line 2 of every result file: the program's maker, with month and year.
constexpr std::string_view MakerNotice = "MD5 Hashwerte berechnen - Morvelan, Dezember 2026";

std::string CellBytes(const QTableWidget& list, int row, int column)
{
    return list.item(row, column)->data(Qt::UserRole).toByteArray().toStdString();
}

} // namespace

void TMD5Form::BSaveClick()
{
    SaveDialog->setWindowTitle(QStringLiteral("Textdatei für die MD5 Hashwerte"));
    SaveDialog->setDefaultSuffix(QStringLiteral("txt"));
    SaveDialog->setNameFilter(QStringLiteral("Textdateien (*.txt)"));
    SaveDialog->selectFile(QStringLiteral("MD5.txt"));
    StartInRememberedFolder(*SaveDialog, "MD5SavePath");
    if (SaveDialog->exec() != QDialog::Accepted)
        return;
    // The file is written under its whole name; only texts kept or shown are cut.
    Speichern(PathBytes(SaveDialog->FileName()));
    RememberFolder("MD5SavePath", SaveDialog->FileName());
}

void TMD5Form::Speichern(const std::string& fileName)
{
    // Date and time of the moment the file is written.
    const ShortText line1 = "Ermittlung der MD5 Hashwerte    " + DateText(TodayDayNumber()).str() + "   " +
                            TimeText(SecondsOfDay()).str() + " Uhr.";
    std::string text;
    // Lines of any length: a row names its file whole, however long the name.
    auto addLine = [&text](std::string_view line) { text.append(line).append("\r\n"); };
    addLine(line1);
    addLine(MakerNotice);
    addLine("  ");
    addLine("Hashwerte" + std::string(36, ' ') + "Dateiname");
    addLine("  ");
    const int rows = ui->Liste->rowCount();
    for (int row = 0; row < rows; ++row)
        addLine(PadText(CellBytes(*ui->Liste, row, 1), 45, 'L').str() + CellBytes(*ui->Liste, row, 0));

    if (!SaveReportFile(fileName, text))
        QMessageBox::warning(this, windowTitle(),
                             QStringLiteral("Die Datei konnte nicht gespeichert werden.\n\n%1")
                                 .arg(PathString(fileName)));
}
