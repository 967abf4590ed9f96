// "Speichern": the result file byte for byte, and saves that fail.

#include "window_fixture.h"

#include "platform/clock.h"
#include "support/qorfunk.h"

#include <QCheckBox>
#include <QDir>
#include <QMessageBox>
#include <QRadioButton>
#include <QRegularExpression>

#ifndef _WIN32
#include <csignal>
#include <sys/stat.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace {

const std::string HeaderLine4 = "Hashwerte" + std::string(36, ' ') + "Dateiname";
const std::string AbcDigest = DigestOfAbc.toStdString();

class ReportTest : public WindowTest {
protected:
    // Saves through the real save dialog as `name` in the test's folder.
    void Save(const QString& name) { ConfirmFileDialog(*window_, "BSave", folder_.path(), {name}); }

    // Saves over a name that exists, answering the question whether to
    // replace it with Yes.
    void SaveOver(const QString& name)
    {
        OnNextModalDialog([](QDialog* question) { qobject_cast<QMessageBox*>(question)->button(QMessageBox::Yes)->click(); },
                          "QMessageBox");
        Save(name);
    }

    // The same for a save that fails: the text of the failure message shown
    // after the question.
    QString SaveOverAndCatchFailure(const QString& name)
    {
        QString message;
        OnNextModalDialog([&](QDialog* question) {
            OnNextModalDialog([&](QDialog* box) {
                message = qobject_cast<QMessageBox*>(box)->text();
                box->accept();
            }, "QMessageBox");
            qobject_cast<QMessageBox*>(question)->button(QMessageBox::Yes)->click();
        }, "QMessageBox");
        Save(name);
        return message;
    }

    std::string Read(const QString& name)
    {
        QFile file(folder_.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : "<missing>";
    }

    // The lines of a result file; every line must end with CR LF.
    static std::vector<std::string> Lines(const std::string& content)
    {
        std::vector<std::string> lines;
        std::size_t start = 0;
        while (start < content.size()) {
            const std::size_t end = content.find("\r\n", start);
            if (end == std::string::npos) {
                ADD_FAILURE() << "last line without CR LF";
                break;
            }
            lines.push_back(content.substr(start, end - start));
            start = end + 2;
        }
        return lines;
    }
};

TEST_F(ReportTest, EmptyListGivesTheFiveHeaderLines)
{
    const auto before = DateText(TodayDayNumber());
    Save("MD5.txt");
    const auto after = DateText(TodayDayNumber());
    const auto lines = Lines(Read("MD5.txt"));
    ASSERT_EQ(lines.size(), 5u);

    static const QRegularExpression line1(
        QStringLiteral("^Ermittlung der MD5 Hashwerte    (\\d\\d\\.\\d\\d\\.\\d{4})   \\d\\d:[0-5]\\d\\.[0-5]\\d Uhr\\.$"));
    const auto match = line1.match(QString::fromStdString(lines[0]));
    ASSERT_TRUE(match.hasMatch()) << lines[0];
    EXPECT_EQ(lines[0].size(), 58u);
    const std::string date = match.captured(1).toStdString();
    EXPECT_TRUE(date == before.view() || date == after.view()) << date;

    EXPECT_NE(lines[1].find("Morvelan"), std::string::npos);
    EXPECT_EQ(lines[2], "  ");
    EXPECT_EQ(lines[3], HeaderLine4);
    EXPECT_EQ(lines[4], "  ");
}

TEST_F(ReportTest, RowsFollowInTheListsOrderWithTheDigestIn45Columns)
{
    Write("b", "abc");
    Write("a", "");
    MakeUnreadable("pipe");
    Choose({"b", "a", "pipe"});
    Save("out.txt");
    const std::map<QString, std::string> expected = {
        {"b", AbcDigest + std::string(13, ' ') + "b"},
        {"a", DigestOfEmpty.toStdString() + std::string(13, ' ') + "a"},
        {"pipe", std::string(45, ' ') + "pipe"}, // a file that cannot be read
    };
    const auto lines = Lines(Read("out.txt"));
    ASSERT_EQ(lines.size(), 8u);
    const auto rows = Rows();
    for (std::size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(lines[5 + i], expected.at(rows[i].first));
}

TEST_F(ReportTest, DigestsAreWrittenAsShown)
{
    Write("f", "abc");
    Choose({"f"});
    Get<QRadioButton>("RKlein")->click();
    Get<QCheckBox>("CGruppe")->click();
    Save("out.txt");
    const auto lines = Lines(Read("out.txt"));
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[5], "9001 5098 3cd2 4fb0 d696 3f7d 28e1 7f72" + std::string(6, ' ') + "f");
}

TEST_F(ReportTest, LongNameIsCutSoItsLineHas255Characters)
{
    const std::string name(211, 'n');
    Write(QString::fromStdString(name), "abc");
    Choose({QString::fromStdString(name)});
    Save("out.txt");
    const auto lines = Lines(Read("out.txt"));
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[5], AbcDigest + std::string(13, ' ') + std::string(210, 'n'));
}

// Names are written as the file system spells them (UTF-8 here), and a cut
// never splits a character.
TEST_F(ReportTest, NamesKeepTheirBytesAndCutsKeepCharactersWhole)
{
    const QString umlauts = QStringLiteral("Prüfsumme_äöü.txt");
    Write(umlauts, "abc");
    // 209 ASCII characters and an ü (2 bytes) would end one byte past the cut.
    const QString straddling = QString(209, QLatin1Char('s')) + QStringLiteral("ü");
    Write(straddling, "abc");
    Choose({umlauts, straddling});
    Save("out.txt");
    const std::map<QString, std::string> expected = {
        {umlauts, AbcDigest + std::string(13, ' ') + umlauts.toStdString()},
        {straddling, AbcDigest + std::string(13, ' ') + std::string(209, 's')},
    };
    const auto lines = Lines(Read("out.txt"));
    ASSERT_EQ(lines.size(), 7u);
    const auto rows = Rows();
    for (std::size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(lines[5 + i], expected.at(rows[i].first));
}

TEST_F(ReportTest, SavingOverAFileReplacesItsWholeContent)
{
    Write("out.txt", std::string(5000, 'x'));
    SaveOver("out.txt");
    const auto content = Read("out.txt");
    EXPECT_EQ(content.find('x'), std::string::npos);
    EXPECT_EQ(Lines(content).size(), 5u);
}

TEST_F(ReportTest, SaveRemembersTheFolder)
{
    Save("MD5.txt");
    EXPECT_EQ(Stored("MD5SavePath"), NativeBytes(QDir(folder_.path()).absolutePath()));
}

#ifndef _WIN32 // Windows allows no control characters, links to files nor FIFOs in these forms
// A name that holds a line break and a made-up row cannot add a row to the
// report, nor split its own: control characters are written as escapes, in
// the list as in the file, and names without them stay as they are.
TEST_F(ReportTest, ControlCharactersInNamesCannotForgeRows)
{
    const std::string forged = "a.txt\r\n" + DigestOfEmpty.toStdString() + std::string(13, ' ') + "evil.exe";
    Write("evil.exe", "abc");
    Write(QString::fromStdString(forged), "abc");
    Write("zeile\nzwei\\n", "abc");
    Write("back\\nslash", "abc");
    Choose({"evil.exe", QString::fromStdString(forged), "zeile\nzwei\\n", "back\\nslash"});
    const std::map<QString, std::string> shown = {
        {"evil.exe", "evil.exe"},
        {QString::fromStdString(forged), "a.txt\\r\\n" + DigestOfEmpty.toStdString() + std::string(13, ' ') + "evil.exe"},
        {"zeile\nzwei\\n", "zeile\\nzwei\\\\n"},
        {"back\\nslash", "back\\nslash"}, // no control character: as it is
    };
    const QStringList chosen = ChosenNames();
    ASSERT_EQ(chosen.size(), 4);
    const auto rows = Rows();
    for (std::size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i].first.toStdString(), shown.at(chosen[static_cast<qsizetype>(i)]));

    Save("out.txt");
    const auto lines = Lines(Read("out.txt"));
    ASSERT_EQ(lines.size(), 9u);
    for (std::size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(lines[5 + i], AbcDigest + std::string(13, ' ') + shown.at(chosen[static_cast<qsizetype>(i)]));
}

// Saving onto a link writes the file it leads to, in place: that file keeps
// its permissions (444 here, which root may still write) and the link stays.
TEST_F(ReportTest, SavingThroughALinkWritesItsTargetInPlace)
{
    ASSERT_TRUE(QDir(folder_.path()).mkdir("elsewhere"));
    const QString target = Write("elsewhere/report.txt", "the old report\r\n");
    ASSERT_TRUE(QFile::link(target, folder_.filePath("out.txt")));
    if (::geteuid() != 0)
        ASSERT_TRUE(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    else
        ASSERT_TRUE(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    const QFileDevice::Permissions permissions = QFile::permissions(target);
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &before), 0);

    SaveOver("out.txt");
    EXPECT_TRUE(QFileInfo(folder_.filePath("out.txt")).isSymLink());
    EXPECT_EQ(Lines(Read("elsewhere/report.txt")).size(), 5u);
    EXPECT_EQ(QFile::permissions(target), permissions);
    struct stat after {};
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(QDir(folder_.filePath("elsewhere")).entryList(QDir::Files | QDir::Hidden), QStringList{"report.txt"});
}

// A FIFO is never replaced by a report: the save fails, says so, and leaves
// it, without waiting for a reader.
TEST_F(ReportTest, SavingOntoAFifoFailsAndLeavesIt)
{
    const QByteArray fifo = QFile::encodeName(folder_.filePath("pipe.txt"));
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    const QString message = SaveOverAndCatchFailure("pipe.txt");
    EXPECT_TRUE(message.startsWith("Die Datei konnte nicht gespeichert werden.")) << message.toStdString();
    struct stat after {};
    ASSERT_EQ(::lstat(fifo.constData(), &after), 0);
    EXPECT_TRUE(S_ISFIFO(after.st_mode));
}
#endif

// A save that fails says so, with the file's name, in the one message the
// window shows; nothing half-written is left behind.
TEST_F(ReportTest, SaveIntoAMissingFolderIsReported)
{
    QString message;
    OnNextModalDialog([&](QDialog* box) {
        message = qobject_cast<QMessageBox*>(box)->text();
        box->accept();
    }, "QMessageBox");
    const QString target = folder_.filePath("missing/MD5.txt");
    ConfirmFileDialog(*window_, "BSave", folder_.path(), {target});
    EXPECT_TRUE(message.startsWith("Die Datei konnte nicht gespeichert werden.")) << message.toStdString();
    EXPECT_TRUE(message.contains(QDir::toNativeSeparators(target))) << message.toStdString();
    EXPECT_FALSE(QFile::exists(target));
    // The folder is remembered all the same.
    EXPECT_EQ(Stored("MD5SavePath"), NativeBytes(folder_.filePath("missing")));
}

#ifndef _WIN32 // Windows has no per-process file size limit to make the full disk real
// A disk that fills up during the write, made real by a file size limit: the
// old file stays as it was and no temporary file is left beside it.
TEST_F(ReportTest, FullDiskLeavesTheOldFileIntact)
{
    for (int i = 0; i < 20; ++i)
        Write(QStringLiteral("file%1").arg(i), "abc");
    QStringList names;
    for (int i = 0; i < 20; ++i)
        names << QStringLiteral("file%1").arg(i);
    Choose(names);
    const std::string old = "the old report\r\n";
    Write("out.txt", old);

    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto savedSignal = std::signal(SIGXFSZ, SIG_IGN); // fail the write with EFBIG instead
    rlimit small = saved;
    small.rlim_cur = 300;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);

    const QString message = SaveOverAndCatchFailure("out.txt");
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, savedSignal);

    EXPECT_TRUE(message.startsWith("Die Datei konnte nicht gespeichert werden.")) << message.toStdString();
    EXPECT_EQ(Read("out.txt"), old);
    EXPECT_EQ(QDir(folder_.path()).entryList(QDir::Files).filter("out.txt").size(), 1);
}
#endif

} // namespace
