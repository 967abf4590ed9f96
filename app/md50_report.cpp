// "Speichern": the rows of the list as a text file with a five-line header,
// or as a checksum file that md5sum -c and sha256sum -c read.

#include "md50.h"

#include "algorithmnames.h"
#include "filedialog.h"
#include "pathtext.h"
#include "reportfile.h"
#include "ui_md50.h"

#include "engine/sfvfile.h"
#include "hash/catalogue.h"
#include "platform/clock.h"
#include "support/qorfunk.h"

#include <QFile>
#include <QFileInfo>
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
// CRC32's checksum files are SFV files, under the name the Windows tools use.
constexpr std::string_view SfvTypeLabel = "SFV-Datei";
constexpr std::string_view ProgramName = "MD5 Hashwerte berechnen";

std::string CellBytes(const QTableWidget& list, int row, int column)
{
    return list.item(row, column)->data(Qt::UserRole).toByteArray().toStdString();
}

// The extension of a checksum file of `algorithm`, as the tools name theirs.
QString ChecksumSuffix(HashAlgorithmId algorithm)
{
    return PathString(AlgorithmExtension(algorithm));
}

// The algorithm whose checksum files have the extension `suffix` (lower
// case, without the dot); null for none.
const HashAlgorithm* ExtensionAlgorithm(const QString& suffix)
{
    for (const HashAlgorithm& algorithm : HashCatalogue())
        if (PathString(algorithm.Extension) == suffix)
            return &algorithm;
    return nullptr;
}

} // namespace

void TMD5Form::BSaveClick()
{
    const QString name = PathString(AlgorithmName(Algorithm));
    const QString report = QStringLiteral("Textdateien (*.txt)");
    const QString sumsSuffix = ChecksumSuffix(Algorithm);
    const QString sums = QStringLiteral("%1 (*.%2)").arg(
        PathString(Algorithm == CRC32CatalogueId ? SfvTypeLabel : ChecksumTypeLabel), sumsSuffix);
    SaveDialog->setWindowTitle(QStringLiteral("Textdatei für die %1 Hashwerte").arg(name));
    SaveDialog->setDefaultSuffix(QStringLiteral("txt"));
    SaveDialog->setNameFilters({report, sums});
    SaveDialog->selectNameFilter(report);
    SaveDialog->selectFile(name + QStringLiteral(".txt"));
    // The type chosen changes the extension of the name typed, nothing else.
    const auto typeChosen = connect(SaveDialog, &QFileDialog::filterSelected, this, [this, report, sumsSuffix](const QString& filter) {
        const QString suffix = filter == report ? QStringLiteral("txt") : sumsSuffix;
        SaveDialog->setDefaultSuffix(suffix);
        SaveDialog->SetTypedExtension(suffix);
    });
    StartInRememberedFolder(*SaveDialog, "MD5SavePath");
    bool accepted = false;
    QString chosen;
    for (;;) {
        accepted = SaveDialog->exec() == QDialog::Accepted;
        if (!accepted)
            break;
        chosen = SaveDialog->FileName();
        // The name says what the file is where its extension is one the
        // tools know; one of another algorithm would hold lines that tell
        // sha256sum & co. the wrong digests.
        const QString suffix = QFileInfo(chosen).suffix().toLower();
        const HashAlgorithm* named = suffix == sumsSuffix ? nullptr : ExtensionAlgorithm(suffix);
        if (named == nullptr)
            break;
        QMessageBox::warning(this, windowTitle(),
                             QStringLiteral("„%1“ ist der Name einer %2-Prüfsummendatei, die Liste zeigt aber "
                                            "%3-Hashwerte.\n\nBitte als .%4 oder .txt speichern.")
                                 .arg(QFileInfo(chosen).fileName(), PathString(named->Name), name, sumsSuffix));
    }
    disconnect(typeChosen);
    if (!accepted)
        return;
    const QString suffix = QFileInfo(chosen).suffix().toLower();
    const bool checksumFile = suffix == sumsSuffix || (suffix != QStringLiteral("txt") && SaveDialog->selectedNameFilter() == sums);
    // The file is written under its whole name; only texts kept or shown are cut.
    if (checksumFile)
        SaveChecksumFile(PathBytes(chosen));
    else
        Speichern(PathBytes(chosen));
    RememberFolder("MD5SavePath", chosen);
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
    std::vector<ChecksumEntry> entries;
    for (const ListedFile& file : Listed) {
        if (file.HasDigest())
            entries.push_back(file.Line(!folder.empty() && file.path.starts_with(folder)
                                            ? file.path.substr(folder.size())
                                            : file.path));
    }
    std::string text;
    if (Algorithm == CRC32CatalogueId) {
        text = WriteSfvFile(entries, ProgramName,
                            DateText(TodayDayNumber()).str() + " " + TimeText(SecondsOfDay()).str())
                   .text;
    } else {
        for (const ChecksumEntry& entry : entries)
            text += WriteChecksumLine(entry);
    }
    if (!SaveReportFile(fileName, text))
        QMessageBox::warning(this, windowTitle(),
                             QStringLiteral("Die Datei konnte nicht gespeichert werden.\n\n%1")
                                 .arg(PathString(fileName)));
}
