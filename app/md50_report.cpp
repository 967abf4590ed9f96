// "Speichern": the rows of the list as a text file with a five-line header,
// or as a checksum file that md5sum -c and sha256sum -c read.

#include "md50.h"

#include "listcontroller.h"

#include "algorithmnames.h"
#include "filedialog.h"
#include "pathtext.h"
#include "ui_md50.h"

#include "platform/clock.h"
#include "platform/reportfile.h"

#include <QMessageBox>

namespace {

constexpr std::string_view ChecksumTypeLabel = "Prüfsummendatei";

// The extension of a checksum file of `algorithm`, as the tools name theirs.
QString ChecksumSuffix(HashAlgorithmId algorithm)
{
    return PathString(AlgorithmExtension(algorithm));
}

} // namespace

void TMD5Form::BSaveClick()
{
    const QString name = PathString(AlgorithmName(Controller->Session().Algorithm()));
    const QString report = QStringLiteral("Textdateien (*.txt)");
    const QString sums = QStringLiteral("%1 (*.%2)").arg(PathString(ChecksumTypeLabel), ChecksumSuffix(Controller->Session().Algorithm()));
    SaveDialog->setWindowTitle(QStringLiteral("Textdatei für die %1 Hashwerte").arg(name));
    SaveDialog->setDefaultSuffix(QStringLiteral("txt"));
    SaveDialog->setNameFilters({report, sums});
    SaveDialog->selectNameFilter(report);
    SaveDialog->selectFile(name + QStringLiteral(".txt"));
    // The type chosen gives the name its extension.
    const auto typeChosen = connect(SaveDialog, &QFileDialog::filterSelected, this, [this, report, name](const QString& filter) {
        const QString suffix = filter == report ? QStringLiteral("txt") : ChecksumSuffix(Controller->Session().Algorithm());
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
    if (!SaveReportFile(fileName, ChecksumFileText(Controller->Session(), fileName)))
        QMessageBox::warning(this, windowTitle(),
                             QStringLiteral("Die Datei konnte nicht gespeichert werden.\n\n%1")
                                 .arg(PathString(fileName)));
}
