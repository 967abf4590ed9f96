#pragma once

// A fixture that points the settings store at a fresh temporary folder: it sets
// XDG_CONFIG_HOME, which decides where the store file lives, before any test
// code opens a store, and puts the old value back afterwards. No test touches
// the real user's settings.

#include "platform/stregini.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <optional>
#include <string>

// Ways in which a store can be broken on disk.
enum class StoreDamage {
    Missing,            // no store file yet
    Garbage,            // a file the settings format cannot parse
    BadLine,            // a sound file but for one line further down
    FolderInPlace,      // a folder where the store file belongs
    ConfigFolderIsFile, // a plain file where the store's folder belongs
};

inline constexpr StoreDamage AllStoreDamages[] = {StoreDamage::Missing, StoreDamage::Garbage, StoreDamage::BadLine,
                                                  StoreDamage::FolderInPlace, StoreDamage::ConfigFolderIsFile};

inline const char* DamageName(StoreDamage damage)
{
    switch (damage) {
    case StoreDamage::Missing:
        return "Missing";
    case StoreDamage::Garbage:
        return "Garbage";
    case StoreDamage::BadLine:
        return "BadLine";
    case StoreDamage::FolderInPlace:
        return "FolderInPlace";
    case StoreDamage::ConfigFolderIsFile:
        return "ConfigFolderIsFile";
    }
    return "?";
}

class TempSettingsStore : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(configHome_.isValid());
        if (qEnvironmentVariableIsSet("XDG_CONFIG_HOME"))
            savedConfigHome_ = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", configHome_.path().toUtf8());
        savedSwitch_ = TStRegIni::ErrorSwitch();
        TStRegIni::SetErrorSwitch(true);
    }

    void TearDown() override
    {
        TStRegIni::SetErrorSwitch(savedSwitch_);
        if (savedConfigHome_)
            qputenv("XDG_CONFIG_HOME", *savedConfigHome_);
        else
            qunsetenv("XDG_CONFIG_HOME");
    }

    QString StoreFolder() const { return configHome_.path() + "/Morvelan"; }
    QString StoreFile() const { return StoreFolder() + "/md5hashwerte.ini"; }

    // Breaks the store the given way. The damaged files still hold a value
    // for MD5Klein, which a damaged store must not hand out.
    void Damage(StoreDamage damage) const
    {
        switch (damage) {
        case StoreDamage::Missing:
            return;
        case StoreDamage::Garbage:
            WriteStoreFile("[Software\nMorvelan\\MD5Klein=1\n\x89PNG\r\n\x1a\n");
            return;
        case StoreDamage::BadLine:
            WriteStoreFile("[Software]\nMorvelan\\MD5Klein=1\nMorvelan\\MD5Gruppe=1\nno value here\n");
            return;
        case StoreDamage::FolderInPlace:
            ASSERT_TRUE(QDir().mkpath(StoreFile()));
            return;
        case StoreDamage::ConfigFolderIsFile: {
            QFile file(StoreFolder());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("not a folder");
            return;
        }
        }
    }

    void WriteStoreFile(const QByteArray& contents) const
    {
        ASSERT_TRUE(QDir().mkpath(StoreFolder()));
        QFile file(StoreFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(contents), contents.size());
    }

    QByteArray StoreFileContents() const
    {
        QFile file(StoreFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    QTemporaryDir configHome_;
    std::optional<QByteArray> savedConfigHome_;
    bool savedSwitch_ = true;
};
