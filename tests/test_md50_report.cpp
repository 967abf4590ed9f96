// "Speichern": the result file byte for byte, and saves that fail.

#include "window_fixture.h"

#include "platform/clock.h"
#include "support/qorfunk.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableView>

#include <set>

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

    // The chosen files, each holding "abc", are listed under the names
    // `shown` gives, and a saved report's rows name them so too.
    void ExpectShownAndWritten(const std::map<QString, std::string>& shown)
    {
        const QStringList chosen = ChosenNames();
        ASSERT_EQ(static_cast<std::size_t>(chosen.size()), shown.size());
        const auto rows = Rows();
        ASSERT_EQ(rows.size(), shown.size());
        for (std::size_t i = 0; i < rows.size(); ++i)
            EXPECT_EQ(rows[i].first.toStdString(), shown.at(chosen[static_cast<qsizetype>(i)]));

        Save("out.txt");
        const auto lines = Lines(Read("out.txt"));
        ASSERT_EQ(lines.size(), 5 + shown.size());
        for (std::size_t i = 0; i < rows.size(); ++i)
            EXPECT_EQ(lines[5 + i], AbcDigest + std::string(13, ' ') + shown.at(chosen[static_cast<qsizetype>(i)]));
    }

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

// However long a name, its row names it whole: a name that runs past 255
// bytes in its row cannot be cut down to another file's name. The list shows
// it whole in the name cell's tool tip.
TEST_F(ReportTest, LongNamesAreWrittenWholeAndShownWholeOnDemand)
{
    const std::string shorter(210, 'X');
    const std::string longer = shorter + "-boese.bin";
    Write(QString::fromStdString(shorter), "");
    Write(QString::fromStdString(longer), "abc");
    Choose({QString::fromStdString(longer)});
    Save("out.txt");
    const auto lines = Lines(Read("out.txt"));
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[5], AbcDigest + std::string(13, ' ') + longer);
    EXPECT_EQ(CellData(Get<QTableView>("Liste"), 0, 0, Qt::ToolTipRole).toString().toStdString(), longer);
}

// Names are written as the file system spells them (UTF-8 here), whole.
TEST_F(ReportTest, NamesKeepTheirBytesWhole)
{
    const QString umlauts = QStringLiteral("Prüfsumme_äöü.txt");
    Write(umlauts, "abc");
    // 209 ASCII characters and an ü (2 bytes) run past 255 bytes in the row.
    const QString straddling = QString(209, QLatin1Char('s')) + QStringLiteral("ü");
    Write(straddling, "abc");
    Choose({umlauts, straddling});
    Save("out.txt");
    const auto lines = Lines(Read("out.txt"));
    ASSERT_EQ(lines.size(), 7u);
    const auto rows = Rows();
    for (std::size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(lines[5 + i], AbcDigest + std::string(13, ' ') + rows[i].first.toStdString());
    EXPECT_EQ(rows.size(), 2u);
    EXPECT_TRUE(rows[0].first == umlauts || rows[1].first == umlauts);
    EXPECT_TRUE(rows[0].first == straddling || rows[1].first == straddling);
}

// A character that breaks lines in some readers, turns the text around or
// shows nothing is an escape in the list and the file, as a control character
// is: no name can look like a line break or like another name.
TEST_F(ReportTest, LineSeparatorsDirectionControlsAndInvisiblesAreEscaped)
{
    const QString forged = QStringLiteral("gut.txt\u2028") + DigestOfEmpty + QString(13, QLatin1Char(' ')) + "fake.exe";
    const std::map<QString, std::string> shown = {
        {forged, "gut.txt\\u2028" + DigestOfEmpty.toStdString() + std::string(13, ' ') + "fake.exe"},
        {QStringLiteral("rechnung\u202Etxt.exe"), "rechnung\\u202Etxt.exe"},
        {QStringLiteral("absatz\u2029nel\u0085.txt"), "absatz\\u2029nel\\u0085.txt"},
        {QStringLiteral("unsicht\u200Bbar\uFEFF\u2066.txt"), "unsicht\\u200Bbar\\uFEFF\\u2066.txt"},
    };
    QStringList names;
    for (const auto& [name, text] : shown) {
        Write(name, "abc");
        names << name;
    }
    Choose(names);
    ExpectShownAndWritten(shown);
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
// the list as in the file, and a backslash is always doubled, so a name that
// spells an escape is not taken for the name the escape stands for.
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
        {"back\\nslash", "back\\\\nslash"}, // a backslash is always doubled
    };
    ExpectShownAndWritten(shown);
}

// Names full of escapes are written whole too: two that differ only at their
// ends keep their own rows.
TEST_F(ReportTest, NamesFullOfEscapesKeepTheirEnds)
{
    const std::string controls(70, '\x01');
    Write(QString::fromStdString(controls + "A.txt"), "abc");
    Write(QString::fromStdString(controls + "B.txt"), "abc");
    Choose({QString::fromStdString(controls + "A.txt"), QString::fromStdString(controls + "B.txt")});
    Save("out.txt");
    std::string escapes;
    for (int i = 0; i < 70; ++i)
        escapes += "\\x01";
    const auto lines = Lines(Read("out.txt"));
    ASSERT_EQ(lines.size(), 7u);
    const std::set<std::string> rows = {lines[5], lines[6]};
    EXPECT_EQ(rows, (std::set<std::string>{AbcDigest + std::string(13, ' ') + escapes + "A.txt",
                                           AbcDigest + std::string(13, ' ') + escapes + "B.txt"}));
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

// The save dialog as a user works it: types into the name box, picks a type
// from the type box, and confirms.
class SaveDialogTest : public ReportTest {
protected:
    static QLineEdit* NameBox(QFileDialog* dialog) { return dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")); }
    static void PickType(QFileDialog* dialog, const QString& type)
    {
        auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        ASSERT_NE(types, nullptr);
        const int index = types->findText(type);
        ASSERT_GE(index, 0) << type.toStdString();
        // By the keyboard, as a user may: each step activates the next entry.
        while (types->currentIndex() != index)
            QTest::keyClick(types, types->currentIndex() < index ? Qt::Key_Down : Qt::Key_Up);
        QCoreApplication::processEvents();
    }
    // Opens "Speichern" and runs `work` in its dialog.
    void InSaveDialog(const std::function<void(QFileDialog*)>& work)
    {
        OnNextModalDialog([work](QDialog* dialog) {
            auto* fileDialog = qobject_cast<QFileDialog*>(dialog);
            ASSERT_NE(fileDialog, nullptr);
            work(fileDialog);
            if (fileDialog->isVisible())
                fileDialog->reject();
        }, "QFileDialog");
        Get<QAbstractButton>("BSave")->click();
    }
};

// Picking a type changes the extension of what the name box holds, nothing
// else: a folder and a name typed there stay, and the file is written there.
TEST_F(SaveDialogTest, ATypeChangesOnlyTheExtensionOfTheTypedName)
{
    Write("abc", "abc");
    Choose({"abc"});
    // The dialog starts in another folder than the one typed.
    ASSERT_TRUE(QDir(folder_.path()).mkpath("Ablage"));
    const QString typed = folder_.filePath("bericht.txt");
    QString afterChecksumType, afterTextType;
    InSaveDialog([&](QFileDialog* dialog) {
        dialog->setDirectory(folder_.filePath("Ablage"));
        NameBox(dialog)->setText(typed);
        PickType(dialog, "Prüfsummendatei (*.md5)");
        afterChecksumType = NameBox(dialog)->text();
        PickType(dialog, "Textdateien (*.txt)");
        afterTextType = NameBox(dialog)->text();
        PickType(dialog, "Prüfsummendatei (*.md5)");
        AcceptFileDialog(dialog, "bericht.md5");
    });
    EXPECT_EQ(afterChecksumType, folder_.filePath("bericht.md5"));
    EXPECT_EQ(afterTextType, typed);
    EXPECT_EQ(Read("bericht.md5"), "900150983cd24fb0d6963f7d28e17f72  abc\n");
    EXPECT_EQ(QDir(folder_.filePath("Ablage")).entryList(QDir::Files), QStringList());
    EXPECT_FALSE(QFile::exists(folder_.filePath("bericht.txt")));

    // A name typed without a folder, or without an extension, likewise; the
    // latter gets the chosen type's.
    ASSERT_TRUE(QDir(folder_.path()).mkpath("Ordner.alt"));
    // Files outside the checksum file's folder are named by their whole path.
    const std::string line = "900150983cd24fb0d6963f7d28e17f72  abc\n";
    const std::string outside = "900150983cd24fb0d6963f7d28e17f72  " + folder_.filePath("abc").toStdString() + "\n";
    const struct {
        QString typed, shown, written;
        std::string content;
    } cases[] = {
        {"kurz.txt", "kurz.md5", "kurz.md5", line},
        {"ohne", "ohne.md5", "ohne.md5", line},
        {folder_.filePath("ganz"), folder_.filePath("ganz.md5"), "ganz.md5", line},
        {folder_.filePath("Ordner.alt/neu"), folder_.filePath("Ordner.alt/neu.md5"), "Ordner.alt/neu.md5", outside},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        QString shown;
        InSaveDialog([&](QFileDialog* dialog) {
            dialog->setDirectory(folder_.path());
            NameBox(dialog)->setText(c.typed);
            PickType(dialog, "Prüfsummendatei (*.md5)");
            shown = NameBox(dialog)->text();
            AcceptFileDialog(dialog, c.written.toStdString());
        });
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(Read(c.written), c.content);
    }
}

// A name that ends in the checksum file's extension is saved as one, whichever
// type is chosen; one that ends in another algorithm's is refused, since its
// lines would not be of that algorithm, and the dialog comes again.
TEST_F(SaveDialogTest, ATypedChecksumExtensionIsWhatTheNameSays)
{
    Write("abc", "abc");
    Choose({"abc"});
    InSaveDialog([&](QFileDialog* dialog) {
        dialog->setDirectory(folder_.path());
        NameBox(dialog)->setText("pruef.md5");
        AcceptFileDialog(dialog, "pruef.md5");
    });
    EXPECT_EQ(Read("pruef.md5"), "900150983cd24fb0d6963f7d28e17f72  abc\n");

    QString refusal;
    bool cameAgain = false;
    InSaveDialog([&](QFileDialog* dialog) {
        dialog->setDirectory(folder_.path());
        NameBox(dialog)->setText("falsch.sha256");
        OnNextModalDialog([&](QDialog* box) {
            refusal = qobject_cast<QMessageBox*>(box)->text();
            OnNextModalDialog([&](QDialog* again) {
                cameAgain = qobject_cast<QFileDialog*>(again) != nullptr;
                again->reject();
            }, "QFileDialog");
            box->accept();
        }, "QMessageBox");
        AcceptFileDialog(dialog, "falsch.sha256");
    });
    QTest::qWait(50);
    EXPECT_EQ(refusal, "„falsch.sha256“ ist der Name einer SHA-256-Prüfsummendatei, die Liste zeigt aber MD5-Hashwerte.\n\n"
                       "Bitte als .md5 oder .txt speichern.");
    EXPECT_TRUE(cameAgain);
    EXPECT_FALSE(QFile::exists(folder_.filePath("falsch.sha256")));
}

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
