#pragma once

// Fixtures for the window's tests: each test gets its own configuration folder
// (so a settings store of its own) and its own folder of files to choose.

#include "app/filedialog.h"
#include "app/layoutfont.h"
#include "app/md50.h"
#include "hash/hashunits.h"
#include "platform/stregini.h"
#include "window_driver.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <sys/stat.h>
#endif

// An empty settings store for the window while this lives, so no test touches
// the user's own settings. Elsewhere the store is a file under
// XDG_CONFIG_HOME, pointed at a fresh folder. On Windows it is the registry:
// a fresh key stands in for HKEY_CURRENT_USER in this process
// (RegOverridePredefKey) and is deleted afterwards.
class FreshSettingsStore {
public:
#ifdef _WIN32
    FreshSettingsStore() : previous_(Current())
    {
        keyName_ = L"Software\\md5hashwerte-tests\\" + std::to_wstring(std::random_device()());
        if (RegCreateKeyExW(HKEY_CURRENT_USER, keyName_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &root_,
                            nullptr) != ERROR_SUCCESS ||
            RegOverridePredefKey(HKEY_CURRENT_USER, root_) != ERROR_SUCCESS)
            ADD_FAILURE() << "no registry key of the test's own";
        Current() = root_;
    }
    ~FreshSettingsStore()
    {
        RegOverridePredefKey(HKEY_CURRENT_USER, previous_);
        Current() = previous_;
        if (root_) {
            RegCloseKey(root_);
            RegDeleteTreeW(HKEY_CURRENT_USER, keyName_.c_str()); // made beneath the root in force again
        }
    }
    FreshSettingsStore(const FreshSettingsStore&) = delete;
    FreshSettingsStore& operator=(const FreshSettingsStore&) = delete;

private:
    static HKEY& Current()
    {
        static HKEY current = nullptr;
        return current;
    }
    HKEY previous_;
    HKEY root_ = nullptr;
    std::wstring keyName_;
#else
    FreshSettingsStore()
    {
        if (!config_.isValid())
            ADD_FAILURE() << "no configuration folder of the test's own";
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config_.path()));
    }
    FreshSettingsStore(const FreshSettingsStore&) = delete;
    FreshSettingsStore& operator=(const FreshSettingsStore&) = delete;
    QString ConfigPath() const { return config_.path(); }

private:
    QTemporaryDir config_;
#endif
};

// A path as the window stores it: UTF-8 with the system's own separators.
inline std::string NativeBytes(const QString& path)
{
    return QDir::toNativeSeparators(path).toUtf8().toStdString();
}

// The face that draws the layout's "MS Sans Serif", which the font dialog
// starts on: on Windows the face's outline twin (Wine lacks it and draws with
// the host's Liberation Sans), elsewhere Liberation Sans.
inline QString LayoutFontFace()
{
#ifdef _WIN32
    if (QFontDatabase::hasFamily(QStringLiteral("Microsoft Sans Serif")))
        return QStringLiteral("Microsoft Sans Serif");
#endif
    return QStringLiteral("Liberation Sans");
}

// A program start without the window yet: tests first put values in the
// store, then Open() the window as the program would.
class FreshStartTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder_.isValid());
        TStRegIni::SetErrorSwitch(true);
        // The units' start-up, as the program's main runs it.
        StartHashUnits();
        MD50StartUp();
        MapLayoutFonts();
        // Qt's dialogs speak German, as in the program; loaded once per run.
        static const bool german = (LoadGermanDialogTexts(), true);
        (void)german;
    }

    // Creates, shows and activates the window, as the program's start does.
    void Open()
    {
        window_ = std::make_unique<TMD5Form>();
        window_->show();
        // On a real display a new window can take seconds to be mapped (Wine
        // on a busy machine); offscreen it is at once.
        constexpr int Patience = 30000;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get(), Patience));
        window_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get(), Patience));
    }

    // Closes the window and starts the program anew, as a restart would.
    void Restart()
    {
        window_->close();
        window_.reset();
        MD50StartUp();
        Open();
    }

    // Waits for the one timer tick after the first activation.
    void WaitForRestore()
    {
        auto* timer = window_->findChild<QTimer*>(QStringLiteral("Timer"));
        ASSERT_NE(timer, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([timer] { return !timer->isActive(); }, 3000));
    }

    static TStRegIni Store()
    {
        TStRegIni store("C_USERS", true);
        store.SetCurSubKey("Software\\Morvelan");
        return store;
    }
    // The stored text of `name`, or "<absent>".
    static std::string Stored(const char* name) { return Store().ReadString(name, "<absent>"); }
    static void Seed(const char* name, const std::string& value) { Store().WriteString(name, value); }

    QString Write(const QString& name, const std::string& content)
    {
        const QString path = folder_.filePath(name);
        // Through Qt, which takes every name on every system.
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        file.write(content.data(), static_cast<qint64>(content.size()));
        return path;
    }

    // A file in the test's folder that exists but cannot be read: a FIFO
    // without a writer; on Windows, where the folder holds no pipes, a file
    // that another handle holds open without sharing it.
    void MakeUnreadable(const QString& name)
    {
        const QString path = folder_.filePath(name);
#ifdef _WIN32
        const HANDLE file = CreateFileW(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(path).utf16()),
                                        GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                                        nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        held_.emplace_back(file, &CloseHandle);
#else
        ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
#endif
    }

    // Chooses `names` from the test's folder and waits until they are digested.
    void Choose(const QStringList& names)
    {
        ConfirmFileDialog(*window_, "BCalc", folder_.path(), names);
        WaitForDigests(*window_);
    }

    // The chosen files' names in the order the open dialog returned them; the
    // rows follow that order, whichever it is.
    QStringList ChosenNames()
    {
        QStringList names;
        for (const QString& path : Child<TFileDialog>(*window_, "OpenDialog")->Files())
            names << QFileInfo(path).fileName();
        return names;
    }

    // The rows expected for the chosen files, given each file's shown digest.
    std::vector<std::pair<QString, QString>> InDialogOrder(const std::map<QString, QString>& digests)
    {
        std::vector<std::pair<QString, QString>> rows;
        for (const QString& name : ChosenNames())
            rows.emplace_back(name, digests.count(name) ? digests.at(name) : QStringLiteral("<not chosen>"));
        return rows;
    }
    auto Rows() { return ListRows(*window_); }
    template <class T>
    T* Get(const char* name)
    {
        return Child<T>(*window_, name);
    }

    FreshSettingsStore store_;
    QTemporaryDir folder_;
#ifdef _WIN32
    std::vector<std::unique_ptr<void, decltype(&CloseHandle)>> held_; // closed before folder_ goes
#endif
    std::unique_ptr<TMD5Form> window_;
};

// The window open and activated, on an empty store.
class WindowTest : public FreshStartTest {
protected:
    void SetUp() override
    {
        FreshStartTest::SetUp();
        Open();
    }
};

using RowList = std::vector<std::pair<QString, QString>>;

// Digests the window tests meet again and again, as the list shows them.
inline const QString DigestOfAbc = QStringLiteral("900150983CD24FB0D6963F7D28E17F72");
inline const QString DigestOfEmpty = QStringLiteral("D41D8CD98F00B204E9800998ECF8427E");
