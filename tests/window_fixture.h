#pragma once

// Fixtures for the window's tests: each test gets its own configuration folder
// (so a settings store of its own) and its own folder of files to choose.

#include "app/filedialog.h"
#include "app/md50.h"
#include "platform/stregini.h"
#include "window_driver.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// A program start without the window yet: tests first put values in the
// store, then Open() the window as the program would.
class FreshStartTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(config_.isValid());
        ASSERT_TRUE(folder_.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config_.path()));
        TStRegIni::SetErrorSwitch(true);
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
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
        window_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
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
        std::ofstream(QFile::encodeName(path).toStdString(), std::ios::binary) << content;
        return path;
    }

    void Choose(const QStringList& names) { ConfirmFileDialog(*window_, "BCalc", folder_.path(), names); }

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

    QTemporaryDir config_;
    QTemporaryDir folder_;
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
