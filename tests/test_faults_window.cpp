// The window under faults of its surroundings: a chosen file that vanishes, a
// save target that is a folder, a settings store that is damaged or cannot be
// read, and two copies of the program closing at the same moment.

#include "window_fixture.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

#include <ostream>
#include <string>

#include <unistd.h>
#include <sys/stat.h>

namespace {

const QString GroupedDigestOfEmpty = QStringLiteral("D41D 8CD9 8F00 B204 E980 0998 ECF8 427E");

// A listed file deleted before F5 reads the files again gets an empty digest;
// the other rows are digested as before. A folder put in its place changes
// nothing.
TEST_F(WindowTest, ListedFileThatVanishesGetsAnEmptyDigestWhenReadAgain)
{
    Write("gone", "abc");
    Write("stays", "");
    Choose({"gone", "stays"});
    ASSERT_EQ(Rows(), InDialogOrder({{"gone", DigestOfAbc}, {"stays", DigestOfEmpty}}));

    const auto readAgain = [this] {
        QTest::keyClick(Get<QTableView>("Liste"), Qt::Key_F5);
        WaitForDigests(*window_);
    };
    ASSERT_TRUE(QFile::remove(folder_.filePath("gone")));
    Get<QCheckBox>("CGruppe")->click();
    readAgain();
    EXPECT_EQ(Rows(), InDialogOrder({{"gone", ""}, {"stays", GroupedDigestOfEmpty}}));

    ASSERT_TRUE(QDir(folder_.path()).mkdir("gone"));
    Get<QRadioButton>("RKlein")->click();
    readAgain();
    EXPECT_EQ(Rows(), InDialogOrder({{"gone", ""}, {"stays", GroupedDigestOfEmpty.toLower()}}));
}

// The save dialog, given the full path of an existing folder as the file
// name, opens that folder instead of accepting it as the target (with or
// without the default suffix it would add). The window never gets a folder to
// write over: the folder and its content stay, nothing is written or
// remembered, and the user can still save under a file name from there.
TEST_F(WindowTest, SaveTargetThatIsAFolderIsOpenedNotOverwritten)
{
    Write("abc", "abc");
    Choose({"abc"});
    QDir folder(folder_.path());
    for (const char* name : {"report.txt", "plain"}) {
        ASSERT_TRUE(folder.mkdir(name));
        Write(QStringLiteral("%1/keep").arg(QLatin1String(name)), "kept");
    }

    // The full path of a folder; "report" names the folder "report.txt" only
    // with the suffix the dialog adds.
    for (const QString& typed : {folder_.filePath("plain"), folder_.filePath("report.txt"), folder_.filePath("report")}) {
        SCOPED_TRACE(typed.toStdString());
        QString shownFolder;
        bool stayedOpen = false;
        QString message;
        OnNextModalDialog([&](QDialog* dialog) {
            auto* fileDialog = qobject_cast<QFileDialog*>(dialog);
            ASSERT_NE(fileDialog, nullptr);
            fileDialog->setDirectory(folder_.path());
            fileDialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(typed);
            auto* buttons = fileDialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
            ASSERT_NE(buttons, nullptr);
            for (QAbstractButton* button : buttons->buttons())
                if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole)
                    button->click();
            stayedOpen = dialog->isVisible();
            shownFolder = fileDialog->directory().absolutePath();
            if (stayedOpen) {
                dialog->reject();
                return;
            }
            // Accepted after all: a save over a folder must fail and say so.
            OnNextModalDialog([&](QDialog* box) {
                message = qobject_cast<QMessageBox*>(box)->text();
                box->accept();
            }, "QMessageBox");
        });
        Get<QPushButton>("BSave")->click();
        EXPECT_TRUE(stayedOpen) << "accepted; message: " << message.toStdString();
        EXPECT_EQ(shownFolder, typed.endsWith("report") ? folder_.filePath("report.txt") : typed);
    }
    for (const char* name : {"report.txt", "plain"}) {
        EXPECT_TRUE(QFileInfo(folder_.filePath(name)).isDir()) << name;
        QFile kept(folder_.filePath(QStringLiteral("%1/keep").arg(QLatin1String(name))));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly)) << name;
        EXPECT_EQ(kept.readAll(), "kept");
    }
    EXPECT_EQ(Stored("MD5SavePath"), "<absent>");
}

// Ways in which the settings store can be unusable when the window starts.
enum class Damage { Garbage, FolderInPlace, ConfigFolderIsFile, LinkLoop, Unreadable, Fifo };

const char* NameOf(Damage damage)
{
    static const char* const Names[] = {"Garbage", "FolderInPlace", "ConfigFolderIsFile", "LinkLoop", "Unreadable", "Fifo"};
    return Names[static_cast<int>(damage)];
}

void PrintTo(Damage damage, std::ostream* out)
{
    *out << NameOf(damage);
}

std::string DamageName(const ::testing::TestParamInfo<Damage>& info)
{
    return NameOf(info.param);
}

class DamagedStoreTest : public FreshStartTest, public ::testing::WithParamInterface<Damage> {
protected:
    QString StoreFolder() const { return store_.ConfigPath() + "/Morvelan"; }
    QString StoreFile() const { return StoreFolder() + "/md5hashwerte.ini"; }

    // Breaks the store. What a damaged store might still seem to say (lower
    // case, grouping, a font) must not reach the window.
    void Break(Damage damage)
    {
        const QByteArray file = QFile::encodeName(StoreFile());
        if (damage != Damage::ConfigFolderIsFile) {
            ASSERT_TRUE(QDir().mkpath(StoreFolder()));
        }
        switch (damage) {
        case Damage::Garbage:
        case Damage::Unreadable: {
            QFile out(StoreFile());
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(damage == Damage::Garbage ? QByteArray("[Software\nMorvelan\\MD5Klein=1\n\x89PNG\r\n\x1a\n\0\xff", 26)
                                                : QByteArray("[Software]\nMorvelan\\MD5Klein=1\nMorvelan\\MD5Gruppe=1\n"
                                                             "Morvelan\\MD5FontName=Liberation Serif\n"));
            out.close();
            if (damage == Damage::Unreadable) {
                if (::geteuid() == 0) {
                    GTEST_SKIP() << "file permissions do not stop root from reading";
                }
                ASSERT_TRUE(out.setPermissions(QFileDevice::Permissions()));
            }
            break;
        }
        case Damage::FolderInPlace:
            ASSERT_TRUE(QDir().mkpath(StoreFile()));
            break;
        case Damage::ConfigFolderIsFile: {
            QFile out(StoreFolder());
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write("not a folder");
            break;
        }
        case Damage::LinkLoop: // opening it fails with ELOOP, even for root
            ASSERT_EQ(::symlink("md5hashwerte.ini", file.constData()), 0);
            break;
        case Damage::Fifo: // opening it for reading would wait for a writer forever
            ASSERT_EQ(::mkfifo(file.constData(), 0600), 0);
            break;
        }
    }

    // What lies where the store should be, to compare before and after.
    QString Snapshot() const
    {
        const QFileInfo info(StoreFile());
        QString shape = QStringLiteral("%1:%2:%3:%4")
                            .arg(info.exists())
                            .arg(info.isDir())
                            .arg(info.isSymLink())
                            .arg(QFileInfo(StoreFolder()).isDir());
        if (info.isFile() && !info.isSymLink() && info.isReadable()) {
            QFile in(StoreFile());
            if (in.open(QIODevice::ReadOnly))
                shape += QString::fromLatin1(in.readAll().toHex());
        }
        return shape;
    }
};

// The window starts with its laid-out options and font, works, and closes
// without harm; the damage is left as it was for the user to see.
TEST_P(DamagedStoreTest, WindowStartsWithDefaultsAndClosesCleanly)
{
    Break(GetParam());
    if (IsSkipped() || HasFatalFailure())
        return;
    const QString before = Snapshot();

    Open();
    WaitForRestore();
    EXPECT_TRUE(Get<QRadioButton>("RGross")->isChecked());
    EXPECT_FALSE(Get<QRadioButton>("RKlein")->isChecked());
    EXPECT_FALSE(Get<QCheckBox>("CGruppe")->isChecked());
    EXPECT_EQ(Get<QTableView>("Liste")->font().family(), "MS Sans Serif");

    Write("abc", "abc");
    Choose({"abc"}); // remembering the folder fails silently
    EXPECT_EQ(Rows(), (RowList{{"abc", DigestOfAbc}}));
    Get<QCheckBox>("CGruppe")->click();

    window_->close();
    EXPECT_FALSE(window_->isVisible());
    EXPECT_EQ(Snapshot(), before);
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedStoreTest,
                         ::testing::Values(Damage::Garbage, Damage::FolderInPlace, Damage::ConfigFolderIsFile,
                                           Damage::LinkLoop, Damage::Unreadable, Damage::Fifo),
                         DamageName);

// Two copies of the program, each with other options, close at the same
// moment against one store, round after round. Each close writes both
// options; afterwards the store must still be readable, hold for each option
// the value of one of the two copies, and keep the values nobody wrote.
TEST_F(FreshStartTest, TwoCopiesClosingAtOnceLeaveAReadableStore)
{
    Seed("MD5LoadPath", "/daten/eingang");
    Seed("MD5FontName", "Liberation Sans");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("XDG_CONFIG_HOME", store_.ConfigPath());

    struct Options {
        const char* lowerCase;
        const char* grouping;
    };
    const std::pair<Options, Options> rounds[] = {
        {{"1", "1"}, {"0", "0"}},
        {{"0", "1"}, {"1", "0"}},
        {{"1", "0"}, {"0", "1"}},
        {{"0", "0"}, {"1", "1"}},
    };
    for (const auto& [first, second] : rounds) {
        // Both are started well before the moment, so both are set up by then.
        const QString closeAt = QString::number(QDateTime::currentMSecsSinceEpoch() + 2500);
        QProcess copies[2];
        const Options options[2] = {first, second};
        for (int i = 0; i < 2; ++i) {
            copies[i].setProcessEnvironment(environment);
            copies[i].setProcessChannelMode(QProcess::ForwardedErrorChannel);
            copies[i].start(QStringLiteral(CLOSE_DRIVER), {options[i].lowerCase, options[i].grouping, closeAt});
        }
        for (auto& copy : copies) {
            ASSERT_TRUE(copy.waitForFinished(30000));
            EXPECT_EQ(copy.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(copy.exitCode(), 0);
        }
        std::string lowerCase, grouping;
        ASSERT_NO_THROW(lowerCase = Stored("MD5Klein")); // the error switch is on: damage would throw
        ASSERT_NO_THROW(grouping = Stored("MD5Gruppe"));
        EXPECT_TRUE(lowerCase == first.lowerCase || lowerCase == second.lowerCase) << lowerCase;
        EXPECT_TRUE(grouping == first.grouping || grouping == second.grouping) << grouping;
        EXPECT_EQ(Stored("MD5LoadPath"), "/daten/eingang");
        EXPECT_EQ(Stored("MD5FontName"), "Liberation Sans");
    }
}

} // namespace
