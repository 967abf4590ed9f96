#pragma once

// TempSettingsStore on Linux, included by temp_settings_store.h: it points the
// store at a fresh temporary folder by setting XDG_CONFIG_HOME, which decides
// where the store file lives, before any test code opens a store, and puts the
// old value back afterwards.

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
    Huge,               // sound entries, but far more than the program ever writes
};

inline constexpr NamedStoreDamage StoreDamages[] = {
    {StoreDamage::Missing, "Missing"},
    {StoreDamage::Garbage, "Garbage"},
    {StoreDamage::BadLine, "BadLine"},
    {StoreDamage::FolderInPlace, "FolderInPlace"},
    {StoreDamage::ConfigFolderIsFile, "ConfigFolderIsFile"},
    {StoreDamage::Huge, "Huge"},
};

class TempSettingsStore : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(configHome_.isValid());
        if (qEnvironmentVariableIsSet("XDG_CONFIG_HOME"))
            savedConfigHome_ = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", configHome_.path().toUtf8());
    }

    void TearDown() override
    {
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
        case StoreDamage::Huge: {
            QByteArray contents = "[Software]\nMorvelan\\MD5Klein=1\n";
            for (int n = 0; contents.size() <= (1 << 20); ++n)
                contents += "Morvelan\\Fuellung" + QByteArray::number(n) + "=" + QByteArray(60, 'x') + "\n";
            WriteStoreFile(contents);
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
    ErrorSwitchOn errorSwitch_;
};
