// "Speichern": the rows of the list as a text file with a five-line header,
// or as a checksum file that md5sum -c and sha256sum -c read.

#include "md50.h"

#include "algorithmnames.h"
#include "filedialog.h"
#include "listcontroller.h"
#include "pathtext.h"
#include "ui_md50.h"

#include "hash/catalogue.h"
#include "platform/clock.h"
#include "platform/reportfile.h"

#include <QFileInfo>
#include <QMessageBox>

namespace {

constexpr std::string_view ChecksumTypeLabel = "Prüfsummendatei";
// CRC32's checksum files are SFV files, under the name the Windows tools use.
constexpr std::string_view SfvTypeLabel = "SFV-Datei";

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
    const QString name = PathString(AlgorithmName(Controller->Session().Algorithm()));
    const QString report = QStringLiteral("Textdateien (*.txt)");
    const HashAlgorithmId algorithm = Controller->Session().Algorithm();
    const QString sumsSuffix = ChecksumSuffix(algorithm);
    const QString sums = QStringLiteral("%1 (*.%2)").arg(
        PathString(algorithm == CRC32CatalogueId ? SfvTypeLabel : ChecksumTypeLabel), sumsSuffix);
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
    // Dated the moment the file is written; every row's texts as the list
    // shows them, made from the session's rows, the file names in the bytes
    // the file system spells them with.
    const std::string text = ReportText(Controller->Session(), Model->Style(), TodayDayNumber(), SecondsOfDay());
    if (!SaveReportFile(fileName, text))
        QMessageBox::warning(this, windowTitle(),
                             QStringLiteral("Die Datei konnte nicht gespeichert werden.\n\n%1")
                                 .arg(PathString(fileName)));
}

void TMD5Form::SaveChecksumFile(const std::string& fileName)
{
    // Names below the checksum file's folder are written relative to it, so
    // the file checks the same wherever the folder is taken.
    const ListSession& session = Controller->Session();
    const std::string text = session.Algorithm() == CRC32CatalogueId
                                 ? SfvFileText(session, fileName, TodayDayNumber(), SecondsOfDay())
                                 : ChecksumFileText(session, fileName);
    if (!SaveReportFile(fileName, text))
        QMessageBox::warning(this, windowTitle(),
                             QStringLiteral("Die Datei konnte nicht gespeichert werden.\n\n%1")
                                 .arg(PathString(fileName)));
}
