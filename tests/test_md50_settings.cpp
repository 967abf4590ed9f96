// The window's remembered settings: options, folders and the current
// directory, each test on a store of its own.

#include "window_fixture.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QProcess>
#include <QRadioButton>

#include <algorithm>

namespace {

TEST_F(FreshStartTest, FirstRunStoresTheOptionsAtClose)
{
    Open();
    WaitForRestore();
    EXPECT_EQ(Stored("MD5Klein"), "<absent>");
    window_->close();
    EXPECT_EQ(Stored("MD5Klein"), "0");
    EXPECT_EQ(Stored("MD5Gruppe"), "0");
}

TEST_F(FreshStartTest, CloseStoresTheCheckedOptions)
{
    Open();
    WaitForRestore();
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

// A window closed within half a second of its start, before the timer tick
// has restored the remembered options, has nothing of its own to store: the
// remembered options stay as they were.
TEST_F(FreshStartTest, ClosingBeforeTheRestoreKeepsTheStoredOptions)
{
    const std::pair<const char*, const char*> cases[] = {{"1", "1"}, {"1", nullptr}, {nullptr, nullptr}};
    for (const auto& [lowerCase, grouping] : cases) {
        SCOPED_TRACE(std::string(lowerCase ? lowerCase : "absent") + "/" + (grouping ? grouping : "absent"));
        FreshSettingsStore store;
        if (lowerCase)
            Seed("MD5Klein", lowerCase);
        if (grouping)
            Seed("MD5Gruppe", grouping);
        MD50StartUp();
        Open();
        ASSERT_TRUE(Get<QTimer>("Timer")->isActive());
        window_->close();
        EXPECT_EQ(Stored("MD5Klein"), lowerCase ? lowerCase : "<absent>");
        EXPECT_EQ(Stored("MD5Gruppe"), grouping ? grouping : "<absent>");
        window_.reset();
    }
}

// The options come back at the timer tick about half a second after the window
// is first shown, not before.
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

// Keeps every activation from the window it filters, as a desktop without a
// window manager or one that prevents focus stealing does.
class NoActivation : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::WindowActivate; }
};

// A window that never gets the focus still shows the remembered options,
// opens its dialogs in the remembered folders and stores the options at close.
TEST_F(FreshStartTest, SettingsWorkWithoutTheWindowEverActive)
{
    Seed("MD5Klein", "1");
    Seed("MD5Gruppe", "1");
    Seed("MD5LoadPath", NativeBytes(folder_.path()));
    NoActivation noActivation;
    window_ = std::make_unique<TMD5Form>();
    window_->installEventFilter(&noActivation);
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    ASSERT_NO_FATAL_FAILURE(WaitForRestore());
    EXPECT_TRUE(Get<QRadioButton>("RKlein")->isChecked());
    EXPECT_TRUE(Get<QCheckBox>("CGruppe")->isChecked());

    QString startFolder;
    OnNextModalDialog([&](QDialog* dialog) {
        startFolder = qobject_cast<QFileDialog*>(dialog)->directory().absolutePath();
        dialog->reject();
    });
    Get<QPushButton>("BCalc")->click();
    EXPECT_EQ(startFolder, QDir(folder_.path()).absolutePath());

    Get<QCheckBox>("CGruppe")->setChecked(false);
    window_->close();
    EXPECT_EQ(Stored("MD5Gruppe"), "0");
    EXPECT_EQ(Stored("MD5Klein"), "1");
    window_.reset();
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
    WaitForDigests(*window_);
    EXPECT_EQ(Stored("MD5LoadPath"), NativeBytes(folder_.filePath("sub")));
}

// The remembered folder, trimmed, is where the open and the save dialog start.
TEST_F(FreshStartTest, DialogsStartInTheirRememberedFolders)
{
    ASSERT_TRUE(QDir(folder_.path()).mkdir("laden"));
    ASSERT_TRUE(QDir(folder_.path()).mkdir("sichern"));
    Seed("MD5LoadPath", "  " + NativeBytes(folder_.filePath("laden")) + " \t");
    Seed("MD5SavePath", "\t" + NativeBytes(folder_.filePath("sichern")) + "  ");
    Open();
    for (const auto& [button, folder] : {std::pair{"BCalc", "laden"}, std::pair{"BSave", "sichern"}}) {
        QString shown;
        OnNextModalDialog([&](QDialog* dialog) {
            shown = qobject_cast<QFileDialog*>(dialog)->directory().absolutePath();
            dialog->reject();
        });
        Get<QPushButton>(button)->click();
        EXPECT_EQ(shown, QDir(folder_.filePath(folder)).absolutePath()) << button;
    }
}

// A folder too long for a setting's 255 characters is not cut mid-name into
// one that does not exist: the deepest folder above it that fits is
// remembered, for opening and for saving alike.
TEST_F(WindowTest, FolderOver255CharactersRemembersTheDeepestThatFits)
{
    const QString base = QDir(folder_.path()).absolutePath();
    // A folder of exactly `length` characters below the test's folder, made of
    // names of 60 characters and a shorter last one.
    auto folderOfLength = [&](int length) {
        QString folder = base;
        while (folder.size() < length) {
            const int room = length - static_cast<int>(folder.size()) - 1;
            folder += QLatin1Char('/') + QString(std::min(room, 60), QLatin1Char('v'));
        }
        EXPECT_TRUE(QDir().mkpath(folder));
        return folder;
    };
    const QString fits = folderOfLength(255);
    const QString over = folderOfLength(256);
    const QString deep = folderOfLength(400);
    struct Case {
        QString folder, remembered;
    };
    const Case cases[] = {
        {fits, fits},
        {over, over.left(over.lastIndexOf(QLatin1Char('/')))},
        {deep, deep.left(deep.left(256).lastIndexOf(QLatin1Char('/')))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        Write(QDir(base).relativeFilePath(c.folder + "/f"), "abc");
        ConfirmFileDialog(*window_, "BCalc", c.folder, {"f"});
        WaitForDigests(*window_);
        const std::string remembered = Stored("MD5LoadPath");
        EXPECT_EQ(remembered, NativeBytes(c.remembered));
        EXPECT_LE(remembered.size(), 255u);
        EXPECT_TRUE(QFileInfo(QString::fromStdString(remembered)).isDir());
        ConfirmFileDialog(*window_, "BSave", c.folder, {"MD5.txt"});
        EXPECT_EQ(Stored("MD5SavePath"), remembered);
    }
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
