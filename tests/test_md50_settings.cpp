// The window's remembered settings: options, folders and the current
// directory, each test on a store of its own.

#include "window_fixture.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QProcess>
#include <QRadioButton>

namespace {

TEST_F(FreshStartTest, FirstRunStoresTheOptionsAtClose)
{
    Open();
    EXPECT_EQ(Stored("MD5Klein"), "<absent>");
    window_->close();
    EXPECT_EQ(Stored("MD5Klein"), "0");
    EXPECT_EQ(Stored("MD5Gruppe"), "0");
}

TEST_F(FreshStartTest, CloseStoresTheCheckedOptions)
{
    Open();
    Get<QRadioButton>("RKlein")->click();
    Get<QCheckBox>("CGruppe")->click();
    window_->close();
    EXPECT_EQ(Stored("MD5Klein"), "1");
    EXPECT_EQ(Stored("MD5Gruppe"), "1");

    Restart();
    WaitForRestore();
    Get<QRadioButton>("RGross")->click();
    window_->close();
    EXPECT_EQ(Stored("MD5Klein"), "0");
    EXPECT_EQ(Stored("MD5Gruppe"), "1");
}

// The options come back at the timer tick about half a second after the first
// activation, not before.
TEST_F(FreshStartTest, OptionsAreRestoredAtTheTimerTick)
{
    Seed("MD5Klein", "1");
    Seed("MD5Gruppe", "1");
    Open();
    EXPECT_TRUE(Get<QRadioButton>("RGross")->isChecked());
    EXPECT_FALSE(Get<QCheckBox>("CGruppe")->isChecked());
    WaitForRestore();
    EXPECT_TRUE(Get<QRadioButton>("RKlein")->isChecked());
    EXPECT_FALSE(Get<QRadioButton>("RGross")->isChecked());
    EXPECT_TRUE(Get<QCheckBox>("CGruppe")->isChecked());
    EXPECT_TRUE(Rows().empty());
}

TEST_F(FreshStartTest, OnlyANumberAbove0SwitchesAnOptionOn)
{
    struct Case {
        const char* stored; // nullptr: absent
        bool on;
    };
    const Case cases[] = {
        {nullptr, false}, {"0", false}, {"", false}, {"ja", false}, {"-1", false}, {" 1 ", false},
        {"1", true}, {"2", true}, {"17", true}, {"$1", true},
        {"4294967296", false}, // only the low 32 bits count
        {"4294967297", true},
        {"2147483648", false}, // negative as a signed 32-bit number
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "absent");
        const FreshSettingsStore store;
        if (c.stored) {
            Seed("MD5Klein", c.stored);
            Seed("MD5Gruppe", c.stored);
        }
        MD50StartUp();
        Open();
        WaitForRestore();
        EXPECT_EQ(Get<QRadioButton>("RKlein")->isChecked(), c.on);
        EXPECT_EQ(Get<QRadioButton>("RGross")->isChecked(), !c.on);
        EXPECT_EQ(Get<QCheckBox>("CGruppe")->isChecked(), c.on);
        window_.reset();
    }
}

TEST_F(WindowTest, ChoosingFilesRemembersTheFolderOfTheFirst)
{
    QDir(folder_.path()).mkdir("sub");
    Write("sub/a", "abc");
    Write("sub/b", "abc");
    ConfirmFileDialog(*window_, "BCalc", folder_.filePath("sub"), {"a", "b"});
    EXPECT_EQ(Stored("MD5LoadPath"), NativeBytes(folder_.filePath("sub")));
}

// The remembered folder, trimmed, is where the open dialog starts.
TEST_F(FreshStartTest, OpenDialogStartsInTheRememberedFolder)
{
    Seed("MD5LoadPath", "  " + NativeBytes(folder_.path()) + " \t");
    Open();
    QString shown;
    OnNextModalDialog([&](QDialog* dialog) {
        shown = qobject_cast<QFileDialog*>(dialog)->directory().absolutePath();
        dialog->reject();
    });
    Get<QPushButton>("BCalc")->click();
    EXPECT_EQ(shown, QDir(folder_.path()).absolutePath());
}

TEST_F(WindowTest, CancelledDialogsWriteNothing)
{
    CancelDialog(*window_, "BCalc");
    CancelDialog(*window_, "BSave");
    EXPECT_EQ(Stored("MD5LoadPath"), "<absent>");
    EXPECT_EQ(Stored("MD5SavePath"), "<absent>");
}

TEST_F(WindowTest, CloseRestoresTheCurrentDirectory)
{
    const QString start = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder_.path()));
    window_->close();
    EXPECT_EQ(QDir::currentPath(), start);
}

#ifndef _WIN32 // a second process on Windows would see the user's own registry, not the test's key
// A program that is stopped without its window being closed writes no options:
// the value stored before stays as it was, though the window had switched
// grouping on from it (and a close would have stored "1").
TEST_F(FreshStartTest, StoppedProgramWritesNoOptions)
{
    Seed("MD5Gruppe", "7");
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("XDG_CONFIG_HOME", store_.ConfigPath());
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(APP_BINARY), {});
    ASSERT_TRUE(program.waitForStarted());
    QTest::qWait(1500); // past the timer tick that restores the options
    ASSERT_EQ(program.state(), QProcess::Running);
    program.kill();
    program.waitForFinished();
    EXPECT_EQ(Stored("MD5Gruppe"), "7");
    EXPECT_EQ(Stored("MD5Klein"), "<absent>");
}
#endif

} // namespace
