// "Speichern": the rows of the list as a text file with a five-line header,
// or as a checksum file that md5sum -c and sha256sum -c read.

#include "md50.h"

#include "algorithmnames.h"
#include "filedialog.h"
#include "pathtext.h"
#include "platform/reportfile.h"
#include "ui_md50.h"

#include "platform/clock.h"
#include "platform/pathparts.h"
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
    // Every row's texts as the list shows them, made from the rows: the
    // file names keep their bytes exactly as the file system spells them.
    const std::size_t rows = Model->RowCount();
    const bool results = Model->ShowsResults();
    std::size_t longest = 0;
    for (std::size_t row = 0; row < rows; ++row)
        longest = std::max(longest, Model->DigestText(row).size());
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
    for (std::size_t row = 0; row < rows; ++row)
        addLine(PadText(Model->DigestText(row), width, 'L').str() +
                (results ? PadText(VerdictWord(Model->VerdictOf(row)), ResultColumnWidth, 'L').str() : "") +
                Model->NameText(row));

    if (!SaveReportFile(fileName, text))
        QMessageBox::warning(this, windowTitle(),
                             QStringLiteral("Die Datei konnte nicht gespeichert werden.\n\n%1")
                                 .arg(PathString(fileName)));
}

void TMD5Form::SaveChecksumFile(const std::string& fileName)
{
    // Names below the checksum file's folder are written relative to it, so
    // the file checks the same wherever the folder is taken.
    const std::string folder = FolderWithSeparator(fileName);
    std::string text;
    for (const ListedFile& file : Model->Rows()) {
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
