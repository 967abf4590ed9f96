// "Speichern": the rows of the list as a text file with a five-line header,
// or as a checksum file that md5sum -c and sha256sum -c read.

#include "md50.h"

#include "algorithmnames.h"
#include "filedialog.h"
#include "pathtext.h"
#include "reportfile.h"
#include "ui_md50.h"

#include "platform/clock.h"
#include "support/qorfunk.h"

#include <QFile>
#include <QMessageBox>

#include <algorithm>

namespace {

// Line 2 of every result file: the program's maker, with month and year.
constexpr std::string_view MakerNotice = "MD5 Hashwerte berechnen - Morvelan, Dezember 2026";

// The report's digest column: the 45 characters an MD5 report always had,
// wider where a longer digest needs it.
constexpr std::uint8_t DigestColumnWidth = 45;
// The result column of a report after a check: "nicht lesbar" and a gap.
constexpr std::uint8_t ResultColumnWidth = 14;

constexpr std::string_view ChecksumTypeLabel = "Prüfsummendatei";

std::string CellBytes(const QTableWidget& list, int row, int column)
{
    return list.item(row, column)->data(Qt::UserRole).toByteArray().toStdString();
}

// The extension of a checksum file of `algorithm`, as the tools name theirs.
QString ChecksumSuffix(HashAlgorithmId algorithm)
{
    return PathString(AlgorithmExtension(algorithm));
}

} // namespace

void TMD5Form::BSaveClick()
{
    const QString name = PathString(AlgorithmName(Algorithm));
    const QString report = QStringLiteral("Textdateien (*.txt)");
    const QString sums = QStringLiteral("%1 (*.%2)").arg(PathString(ChecksumTypeLabel), ChecksumSuffix(Algorithm));
    SaveDialog->setWindowTitle(QStringLiteral("Textdatei für die %1 Hashwerte").arg(name));
    SaveDialog->setDefaultSuffix(QStringLiteral("txt"));
    SaveDialog->setNameFilters({report, sums});
    SaveDialog->selectNameFilter(report);
    SaveDialog->selectFile(name + QStringLiteral(".txt"));
    // The type chosen gives the name its extension.
    const auto typeChosen = connect(SaveDialog, &QFileDialog::filterSelected, this, [this, report, name](const QString& filter) {
        const QString suffix = filter == report ? QStringLiteral("txt") : ChecksumSuffix(Algorithm);
        SaveDialog->setDefaultSuffix(suffix);
        SaveDialog->selectFile(name + QChar('.') + suffix);
    });
    StartInRememberedFolder(*SaveDialog, "MD5SavePath");
    const bool accepted = SaveDialog->exec() == QDialog::Accepted;
    disconnect(typeChosen);
    if (!accepted)
        return;
    // The file is written under its whole name; only texts kept or shown are cut.
    if (SaveDialog->selectedNameFilter() == sums)
        SaveChecksumFile(PathBytes(SaveDialog->FileName()));
    else
        Speichern(PathBytes(SaveDialog->FileName()));
    RememberFolder("MD5SavePath", SaveDialog->FileName());
}

void TMD5Form::Speichern(const std::string& fileName)
{
    // Date and time of the moment the file is written.
    const ShortText line1 = "Ermittlung der " + std::string(AlgorithmName(Algorithm)) + " Hashwerte    " +
                            DateText(TodayDayNumber()).str() + "   " + TimeText(SecondsOfDay()).str() + " Uhr.";
    const QTableWidget& list = *ui->Liste;
    const int rows = list.rowCount();
    const bool results = list.columnCount() > 2;
    std::size_t longest = 0;
    for (int row = 0; row < rows; ++row)
        longest = std::max(longest, CellBytes(list, row, DigestColumn()).size());
    const auto width = static_cast<std::uint8_t>(std::max<std::size_t>(DigestColumnWidth, longest + 2));

    std::string text;
    // Lines of any length: a row names its file whole, however long the name.
    auto addLine = [&text](std::string_view line) { text.append(line).append("\r\n"); };
    addLine(line1);
    addLine(MakerNotice);
    addLine("  ");
    addLine(PadText("Hashwerte", width, 'L').str() + (results ? PadText("Ergebnis", ResultColumnWidth, 'L').str() : "") +
            "Dateiname");
    addLine("  ");
    for (int row = 0; row < rows; ++row)
        addLine(PadText(CellBytes(list, row, DigestColumn()), width, 'L').str() +
                (results ? PadText(CellBytes(list, row, 1), ResultColumnWidth, 'L').str() : "") +
                CellBytes(list, row, 0));

    if (!SaveReportFile(fileName, text))
        QMessageBox::warning(this, windowTitle(),
                             QStringLiteral("Die Datei konnte nicht gespeichert werden.\n\n%1")
                                 .arg(PathString(fileName)));
}

void TMD5Form::SaveChecksumFile(const std::string& fileName)
{
    // Names below the checksum file's folder are written relative to it, so
    // the file checks the same wherever the folder is taken.
    const std::size_t slash = fileName.find_last_of(QDir::separator() == '\\' ? "\\/" : "/");
    const std::string folder = slash == std::string::npos ? std::string() : fileName.substr(0, slash + 1);
    std::string text;
    for (const ListedFile& file : Listed) {
        if (file.HasDigest())
            text += WriteChecksumLine(file.Line(!folder.empty() && file.path.starts_with(folder)
                                                    ? file.path.substr(folder.size())
                                                    : file.path));
    }
    if (!SaveReportFile(fileName, text))
        QMessageBox::warning(this, windowTitle(),
                             QStringLiteral("Die Datei konnte nicht gespeichert werden.\n\n%1")
                                 .arg(PathString(fileName)));
}
