// The choice of algorithm, "Prüfen" against checksum files, checksum files
// saved, and a pasted digest compared.

#include "window_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

const std::string Md5Abc = "900150983cd24fb0d6963f7d28e17f72";
const std::string Sha256Abc = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
const std::string Sha512Abc = "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3feebbd"
                              "454d4423643ce80e2a9ac94fa54ca49f";

QString Upper(const std::string& hex)
{
    return QString::fromStdString(hex).toUpper();
}

class CheckTest : public WindowTest {
protected:
    // After the remembered choice is restored, as a user's choice comes.
    void ChooseAlgorithm(const QString& name)
    {
        WaitForRestore();
        Get<QComboBox>("Verfahren")->setCurrentText(name);
        WaitForDigests(*window_);
    }
    // "Prüfen" with the checksum file `name` of the test's folder.
    void Check(const QString& name)
    {
        ConfirmFileDialog(*window_, "BPruefen", folder_.path(), {name});
        WaitForDigests(*window_);
    }
    // Each row's name and result.
    std::vector<std::pair<QString, QString>> Results()
    {
        auto* list = Get<QTableView>("Liste");
        std::vector<std::pair<QString, QString>> rows;
        EXPECT_EQ(list->model()->columnCount(), 3);
        for (int row = 0; row < list->model()->rowCount() && list->model()->columnCount() == 3; ++row)
            rows.emplace_back(CellText(list, row, 0), CellText(list, row, 1));
        return rows;
    }
    QString Summary()
    {
        auto* summary = Get<QLabel>("Pruefergebnis");
        return summary->isVisible() ? summary->text().trimmed() : QStringLiteral("<hidden>");
    }
    QString DigestCaption()
    {
        auto* list = Get<QTableView>("Liste");
        return Caption(list, list->model()->columnCount() - 1);
    }
};

TEST_F(CheckTest, EveryAlgorithmNamesItsColumnAndShowsItsDigestWhole)
{
    Write("abc", "abc");
    Choose({"abc"});
    const struct {
        const char* name;
        std::string digest;
    } cases[] = {
        {"SHA-1", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"SHA-224", "23097d223405d8228642a477bda255b32aadbce4bda0b3f7e36c9da7"},
        {"SHA-256", Sha256Abc},
        {"SHA-384", "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed8086072ba1e7cc2358baeca134c825a7"},
        {"SHA-512", Sha512Abc},
        {"MD5", Md5Abc},
    };
    auto* list = Get<QTableView>("Liste");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ChooseAlgorithm(QString::fromLatin1(c.name));
        EXPECT_EQ(DigestCaption(), QString::fromLatin1(c.name) + " Hashwert");
        EXPECT_EQ(Rows(), (RowList{{"abc", Upper(c.digest)}}));
        Get<QCheckBox>("CGruppe")->setChecked(true);
        Get<QRadioButton>("RKlein")->setChecked(true);
        const QString grouped = Rows().at(0).second;
        EXPECT_EQ(grouped.size(), static_cast<qsizetype>(c.digest.size() + c.digest.size() / 4 - 1));
        EXPECT_EQ(QString(grouped).remove(' '), QString::fromStdString(c.digest));
        QTest::qWait(50); // the column is fitted on the next turn of the event loop
        EXPECT_GE(list->columnWidth(1), list->fontMetrics().horizontalAdvance(grouped));
        Get<QCheckBox>("CGruppe")->setChecked(false);
        Get<QRadioButton>("RGross")->setChecked(true);
    }
}

TEST_F(CheckTest, TheChosenAlgorithmIsRemembered)
{
    ChooseAlgorithm("SHA-256");
    Restart();
    WaitForRestore();
    EXPECT_EQ(Stored("MD5Verfahren"), "SHA-256");
    EXPECT_EQ(Get<QComboBox>("Verfahren")->currentText(), "SHA-256");
    EXPECT_EQ(DigestCaption(), "SHA-256 Hashwert");
    for (const char* unknown : {"SHA-3", "", "md5"}) {
        window_->close();
        window_.reset();
        Seed("MD5Verfahren", unknown);
        MD50StartUp();
        Open();
        WaitForRestore();
        EXPECT_EQ(Get<QComboBox>("Verfahren")->currentText(), "MD5") << unknown;
    }
}

// "Prüfen" offers every kind of checksum file the program reads, the SFV and
// xxhsum files among them, then all files.
TEST_F(CheckTest, TheOpenDialogOffersEveryKindOfChecksumFile)
{
    QStringList filters;
    OnNextModalDialog([&](QDialog* dialog) {
        auto* fileDialog = qobject_cast<QFileDialog*>(dialog);
        ASSERT_NE(fileDialog, nullptr);
        filters = fileDialog->nameFilters();
        dialog->reject();
    });
    Get<QAbstractButton>("BPruefen")->click();
    ASSERT_EQ(filters.size(), 2);
    const QString sums = filters[0];
    ASSERT_TRUE(sums.startsWith("Prüfsummendateien (") && sums.endsWith(')')) << sums.toStdString();
    const QStringList patterns = sums.section('(', 1).chopped(1).split(' ');
    for (const char* pattern : {"*.md5", "*.sha1", "*.sha224", "*.sha256", "*.sha384", "*.sha512", "*.b2", "*.b3",
                                "*.sha3-224", "*.sha3-256", "*.sha3-384", "*.sha3-512", "*.sfv", "*.xxh3", "*.xxh128",
                                "*SUMS", "*.txt"})
        EXPECT_TRUE(patterns.contains(pattern)) << pattern << " in " << sums.toStdString();
    EXPECT_EQ(filters[1], "Alle Dateien (*)");
}

TEST_F(CheckTest, EachRowSaysItsResultAndTheSummaryCountsThem)
{
    Write("abc", "abc");
    Write("changed", "abd");
    Write("M\xc3\xbcller.txt", "abc");
    MakeUnreadable("pipe");
    // Windows-1252 for the umlaut, CR LF, a tag line, a line of no form.
    Write("SHA256SUMS", Sha256Abc + "  abc\r\n" + Sha256Abc + "  changed\r\n" + Sha256Abc + "  gone\r\n" +
                            "SHA256 (pipe) = " + Sha256Abc + "\r\n" + "MD5 (M\xfcller.txt) = " + Md5Abc +
                            "\r\nnot a checksum line\r\n");
    Check("SHA256SUMS");
    EXPECT_EQ(Results(), (RowList{{"abc", "stimmt"},
                                  {"changed", "FALSCH"},
                                  {"gone", "fehlt"},
                                  {"pipe", "nicht lesbar"},
                                  {"Müller.txt", "stimmt"}}));
    EXPECT_EQ(Summary(), "2 von 5 stimmen, 1 FALSCH, 1 fehlt, 1 nicht lesbar, 1 Zeile nicht verstanden");
    auto* summary = Get<QLabel>("Pruefergebnis");
    EXPECT_LE(summary->fontMetrics().horizontalAdvance(summary->text()), summary->contentsRect().width());
    EXPECT_LE(summary->geometry().right(), summary->parentWidget()->rect().right());
    EXPECT_EQ(Rows().at(0).second, Upper(Sha256Abc));
    EXPECT_EQ(Rows().at(4).second, Upper(Md5Abc));

    // Berechnen afterwards lists plain digests again.
    Choose({"abc"});
    EXPECT_EQ(Get<QTableView>("Liste")->model()->columnCount(), 2);
    EXPECT_EQ(Summary(), "<hidden>");
}

// Another algorithm chosen after a check: the rows are digested anew with it,
// so the caption and the report name the digests shown; the check's
// verdicts, which compared digests of the other algorithm, go with the
// result column.
TEST_F(CheckTest, AnotherAlgorithmAfterACheckShowsItsOwnDigests)
{
    Write("abc", "abc");
    Write("SHA256SUMS", Sha256Abc + "  abc\n");
    Check("SHA256SUMS");
    ASSERT_EQ(Results(), (RowList{{"abc", "stimmt"}}));
    ASSERT_EQ(DigestCaption(), "SHA-256 Hashwert");
    ChooseAlgorithm("SHA-1");
    EXPECT_EQ(DigestCaption(), "SHA-1 Hashwert");
    EXPECT_EQ(Get<QTableView>("Liste")->model()->columnCount(), 2);
    EXPECT_EQ(Rows(), (RowList{{"abc", Upper("a9993e364706816aba3e25717850c26c9cd0d89d")}}));
    EXPECT_EQ(Summary(), "<hidden>");
}

TEST_F(CheckTest, AnEmptyOrUnreadableChecksumFileSaysSo)
{
    Write("empty.md5", "");
    Check("empty.md5");
    EXPECT_EQ(Summary(), "Die Prüfsummendatei enthält keine Prüfsummen.");
    Write("junk.md5", "junk\n");
    Check("junk.md5");
    EXPECT_EQ(Summary(), "Die Prüfsummendatei enthält keine Prüfsummen (1 Zeile nicht verstanden).");
    MakeUnreadable("fifo.md5");
    Check("fifo.md5");
    EXPECT_EQ(Summary(), "Die Prüfsummendatei ist nicht lesbar.");
}

// A checksum file of many lines is listed in batches, in the file's order,
// and the digesting starts once it is read whole.
TEST_F(CheckTest, ManyLinesAreListedInTheFilesOrder)
{
    Write("abc", "abc");
    std::string text;
    constexpr int Lines = 5000;
    for (int i = 0; i < Lines - 1; ++i)
        text += Sha256Abc + "  missing-" + std::to_string(i) + "\n";
    text += Sha256Abc + "  abc\n";
    Write("SHA256SUMS", text);
    Check("SHA256SUMS");
    const auto results = Results();
    ASSERT_EQ(results.size(), static_cast<std::size_t>(Lines));
    EXPECT_EQ(results.front(), (std::pair<QString, QString>{"missing-0", "fehlt"}));
    EXPECT_EQ(results[Lines / 2].first, QStringLiteral("missing-%1").arg(Lines / 2));
    EXPECT_EQ(results.back(), (std::pair<QString, QString>{"abc", "stimmt"}));
    EXPECT_EQ(Summary(), QStringLiteral("1 von %1 stimmt, %2 fehlen").arg(Lines).arg(Lines - 1));
}

// While a long checksum file is read the window answers: its rows come as
// they are read, the commands that would start other work wait, and Escape
// stops the reading as it stops digesting; the rows listed say so, and none
// comes afterwards.
TEST_F(CheckTest, EscapeStopsTheReadingOfALongChecksumFile)
{
    std::string text;
    constexpr int Lines = 500000;
    for (int i = 0; i < Lines; ++i)
        text += Md5Abc + "  missing-" + std::to_string(i) + "\n";
    Write("long.md5", text);
    ConfirmFileDialog(*window_, "BPruefen", folder_.path(), {"long.md5"});
    auto* list = Get<QTableView>("Liste");
    ASSERT_TRUE(QTest::qWaitFor([list] { return list->model()->rowCount() > 0; }, 60000));
    EXPECT_FALSE(Get<QWidget>("BCalc")->isEnabled());
    EXPECT_FALSE(Get<QWidget>("BSave")->isEnabled());
    QTest::keyClick(list, Qt::Key_Escape);
    EXPECT_TRUE(window_->isVisible());
    EXPECT_TRUE(Get<QWidget>("BCalc")->isEnabled());
    const int listed = list->model()->rowCount();
    EXPECT_LT(listed, Lines);
    EXPECT_EQ(Rows().back().second, "abgebrochen");
    EXPECT_EQ(Summary(), QStringLiteral("0 von %1 stimmen, %1 abgebrochen").arg(listed));
    QTest::qWait(200);
    EXPECT_EQ(list->model()->rowCount(), listed);
}

TEST_F(CheckTest, NamesAreTakenFromTheChecksumFilesFolder)
{
    ASSERT_TRUE(QDir(folder_.path()).mkpath("sub/deeper"));
    Write("sub/deeper/abc", "abc");
    Write("sub/top", "abc");
    Write("sub/sums.md5", Md5Abc + "  deeper/abc\n" + Md5Abc + "  ../sub/top\n" + Md5Abc + "  abc\n");
    Check("sub/sums.md5");
    EXPECT_EQ(Results(), (RowList{{"deeper/abc", "stimmt"}, {"../sub/top", "stimmt"}, {"abc", "fehlt"}}));
}

TEST_F(CheckTest, TheReportAfterACheckHasTheResultOnEachRow)
{
    Write("abc", "abc");
    Write("SHA256SUMS", Sha256Abc + "  abc\n" + Sha256Abc + "  gone\n");
    ChooseAlgorithm("SHA-256");
    Check("SHA256SUMS");
    ConfirmFileDialog(*window_, "BSave", folder_.path(), {"report.txt"});
    QFile file(folder_.filePath("report.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split("\r\n");
    ASSERT_GE(lines.size(), 7);
    EXPECT_TRUE(lines[0].startsWith("Ermittlung der SHA-256 Hashwerte    "));
    const QString header = "Hashwerte" + QString(66 - 9, ' ') + "Ergebnis      Dateiname";
    EXPECT_EQ(lines[3], header);
    EXPECT_EQ(lines[5], Upper(Sha256Abc) + "  stimmt        abc");
    EXPECT_EQ(lines[6], QString(66, ' ') + "fehlt         gone");
}

TEST_F(CheckTest, APastedDigestMarksTheRowsThatHaveIt)
{
    Write("abc", "abc");
    Write("other", "xyz");
    Choose({"abc", "other"});
    QApplication::clipboard()->setText(QString::fromStdString("SHA256: " + Sha256Abc.substr(0, 8) + " " +
                                                              Sha256Abc.substr(8)));
    QTest::keyClick(Get<QWidget>("Liste"), Qt::Key_V, Qt::ControlModifier);
    WaitForDigests(*window_);
    EXPECT_EQ(Get<QComboBox>("Verfahren")->currentText(), "SHA-256");
    EXPECT_EQ(DigestCaption(), "SHA-256 Hashwert");
    std::map<QString, QString> results;
    for (const auto& [name, result] : Results())
        results[name] = result;
    EXPECT_EQ(results, (std::map<QString, QString>{{"abc", "stimmt"}, {"other", ""}}));
    EXPECT_EQ(Summary(), "1 Datei hat den SHA-256-Hashwert aus der Zwischenablage (Verfahren auf SHA-256 gewechselt).");

    QApplication::clipboard()->setText(QString::fromStdString(Sha256Abc).replace('b', 'c'));
    QTest::keyClick(Get<QWidget>("Liste"), Qt::Key_V, Qt::ControlModifier);
    WaitForDigests(*window_);
    EXPECT_EQ(Summary(), "Keine Datei hat den SHA-256-Hashwert aus der Zwischenablage.");

    QApplication::clipboard()->setText("kein Hashwert");
    QTest::keyClick(Get<QWidget>("Liste"), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Summary(), "In der Zwischenablage steht kein Hashwert.");
}

// Pasted as pages and mails show digests: a size beside the digest is not
// glued on, a wrapped one is whole, and of several none is guessed.
TEST_F(CheckTest, APastedDigestIsReadAsThePageShowsIt)
{
    Write("abc", "abc");
    Write("other", "xyz");
    Choose({"abc", "other"});
    const struct {
        std::string text;
        QString summary;
    } cases[] = {
        {Md5Abc + "  12345678 abc\n", "1 Datei hat den MD5-Hashwert aus der Zwischenablage."},
        {Sha512Abc.substr(0, 64) + "\n" + Sha512Abc.substr(64) + "\n",
         "1 Datei hat den SHA-512-Hashwert aus der Zwischenablage (Verfahren auf SHA-512 gewechselt)."},
        {"MD5: " + Md5Abc + "\nSHA-256: " + Sha256Abc + "\n",
         "In der Zwischenablage stehen mehrere verschiedene Hashwerte; bitte nur einen kopieren."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        QApplication::clipboard()->setText(QString::fromStdString(c.text));
        QTest::keyClick(Get<QWidget>("Liste"), Qt::Key_V, Qt::ControlModifier);
        WaitForDigests(*window_);
        EXPECT_EQ(Summary(), c.summary);
    }
}

TEST_F(CheckTest, MD5WithoutACheckSavesTheReportAsBefore)
{
    Write("abc", "abc");
    Choose({"abc"});
    ConfirmFileDialog(*window_, "BSave", folder_.path(), {"MD5.txt"});
    QFile file(folder_.filePath("MD5.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split("\r\n");
    ASSERT_EQ(lines.size(), 7);
    EXPECT_TRUE(lines[0].startsWith("Ermittlung der MD5 Hashwerte    "));
    EXPECT_EQ(lines[3], "Hashwerte" + QString(36, ' ') + "Dateiname");
    EXPECT_EQ(lines[5], Upper(Md5Abc) + QString(13, ' ') + "abc");
}

#ifndef _WIN32
std::string RunTool(const std::string& command, int& status)
{
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    std::string output;
    char buffer[4096];
    while (std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe.get()))
        output.append(buffer, got);
    status = ::pclose(pipe.release());
    return output;
}

// Checksum files the real tools wrote, over awkward names; one changed byte
// and one removed file.
TEST_F(CheckTest, ChecksFilesTheRealToolsWrote)
{
    const QStringList names = {"a b", "Müller", "back\\slash", "new\nline", "*star"};
    for (const QString& name : names)
        Write(name, name.toStdString());
    for (const char* tool : {"md5sum", "sha1sum", "sha256sum", "sha512sum --tag", "cksum -a sha256"}) {
        SCOPED_TRACE(tool);
        int status = 0;
        RunTool("cd '" + folder_.path().toStdString() + "' && " + tool + " -- * > ../sums-" +
                QFileInfo(folder_.path()).fileName().toStdString(), status);
        ASSERT_EQ(status, 0);
        const QString sums = folder_.path() + "/../sums-" + QFileInfo(folder_.path()).fileName();
        ASSERT_TRUE(QFile::rename(sums, folder_.filePath("SUMS")));
        Write("a b", "a c"); // one changed byte
        QFile::remove(folder_.filePath("*star"));
        Check("SUMS");
        std::map<QString, QString> results;
        for (const auto& [name, result] : Results())
            results[name] = result;
        EXPECT_EQ(results, (std::map<QString, QString>{{"a b", "FALSCH"},
                                                      {"Müller", "stimmt"},
                                                      {"back\\\\slash", "stimmt"}, // a backslash shows doubled
                                                      {"new\\nline", "stimmt"}, // as the list shows a control character
                                                      {"*star", "fehlt"}}))
;
        EXPECT_EQ(Summary(), "3 von 5 stimmen, 1 FALSCH, 1 fehlt");
        QFile::remove(folder_.filePath("SUMS"));
        Write("a b", "a b");
        Write("*star", "*star");
    }
}

// Saved as a checksum file, read by md5sum -c and sha256sum -c: every line OK.
TEST_F(CheckTest, SavedChecksumFilesPassTheRealTools)
{
    const QStringList names = {"a b", "Müller", "back\\slash", "*star"};
    for (const QString& name : names)
        Write(name, name.toStdString());
    ASSERT_TRUE(QDir(folder_.path()).mkpath("out"));
    for (const auto& [algorithm, tool, suffix] :
         {std::tuple{"MD5", "md5sum", "md5"}, std::tuple{"SHA-256", "sha256sum", "sha256"}}) {
        SCOPED_TRACE(tool);
        ChooseAlgorithm(algorithm);
        Choose(names);
        const QString type = QStringLiteral("Prüfsummendatei (*.%1)").arg(suffix);
        OnNextModalDialog([&](QDialog* dialog) {
            auto* fileDialog = qobject_cast<QFileDialog*>(dialog);
            ASSERT_NE(fileDialog, nullptr);
            EXPECT_TRUE(fileDialog->nameFilters().contains(type));
            EXPECT_EQ(fileDialog->nameFilters().value(0), "Textdateien (*.txt)");
            fileDialog->setDirectory(folder_.path());
            fileDialog->selectNameFilter(type);
            emit fileDialog->filterSelected(type);
            fileDialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText("SUMS");
            AcceptFileDialog(fileDialog, "SUMS");
        });
        Get<QAbstractButton>("BSave")->click();
        const QString saved = folder_.filePath(QStringLiteral("SUMS.%1").arg(suffix));
        ASSERT_TRUE(QFile::exists(saved));
        int status = 0;
        const std::string output = RunTool("cd '" + folder_.path().toStdString() + "' && " + tool + " -c 'SUMS." + suffix +
                                           "' 2>&1",
                                       status);
        EXPECT_EQ(status, 0) << output;
        int oks = 0;
        for (std::size_t at = output.find(": OK\n"); at != std::string::npos; at = output.find(": OK\n", at + 1))
            ++oks;
        EXPECT_EQ(oks, names.size()) << output;
    }
}

// SFV files cksfv wrote and xxhsum's files, checked in the window: every row
// "stimmt".
TEST_F(CheckTest, ChecksSfvAndXxhsumFiles)
{
    const QStringList names = {"a b", "Müller", "lang"};
    for (const QString& name : names)
        Write(name, name == "lang" ? std::string(300000, 'z') : name.toStdString());
    for (const auto& [tool, file] : {std::pair{"cksfv", "sums.sfv"}, std::pair{"xxhsum -H3", "sums.xxh3"},
                                     std::pair{"xxhsum -H2", "sums.xxh128"}}) {
        SCOPED_TRACE(tool);
        int status = 0;
        RunTool("cd '" + folder_.path().toStdString() + "' && " + tool + " 'a b' Müller lang > " + file, status);
        if (status != 0)
            GTEST_SKIP() << tool << " could not be run";
        Check(file);
        std::map<QString, QString> results;
        for (const auto& [name, result] : Results())
            results[name] = result;
        EXPECT_EQ(results, (std::map<QString, QString>{{"a b", "stimmt"}, {"Müller", "stimmt"}, {"lang", "stimmt"}}));
        EXPECT_EQ(Summary(), "3 von 3 stimmen");
        QFile::remove(folder_.filePath(file));
    }
}

// Saved with CRC32 as an SFV file, cksfv -f accepts it; saved with XXH3,
// xxhsum -c does.
TEST_F(CheckTest, SavedFastChecksumFilesPassTheirTools)
{
    const QStringList names = {"a b", "Müller", "*star"};
    for (const QString& name : names)
        Write(name, name.toStdString());
    for (const auto& [algorithm, type, suffix, tool] :
         {std::tuple{"CRC32", "SFV-Datei (*.sfv)", "sfv", "cksfv -q -f"},
          std::tuple{"XXH3-64", "Prüfsummendatei (*.xxh3)", "xxh3", "xxhsum -c"},
          std::tuple{"XXH3-128", "Prüfsummendatei (*.xxh128)", "xxh128", "xxhsum -c"}}) {
        SCOPED_TRACE(algorithm);
        ChooseAlgorithm(algorithm);
        Choose(names);
        OnNextModalDialog([&, type = QString(type)](QDialog* dialog) {
            auto* fileDialog = qobject_cast<QFileDialog*>(dialog);
            ASSERT_NE(fileDialog, nullptr);
            EXPECT_TRUE(fileDialog->nameFilters().contains(type)) << fileDialog->nameFilters().join(";").toStdString();
            fileDialog->setDirectory(folder_.path());
            fileDialog->selectNameFilter(type);
            emit fileDialog->filterSelected(type);
            fileDialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText("SUMS");
            AcceptFileDialog(fileDialog, "SUMS");
        });
        Get<QAbstractButton>("BSave")->click();
        const QString saved = folder_.filePath(QStringLiteral("SUMS.%1").arg(suffix));
        ASSERT_TRUE(QFile::exists(saved));
        int status = 0;
        const std::string output = RunTool("cd '" + folder_.path().toStdString() + "' && " + tool + " 'SUMS." +
                                               suffix + "' 2>&1",
                                           status);
        EXPECT_EQ(status, 0) << output;
    }
}
#endif

} // namespace
