#include "stregini.h"

#include <QByteArray>
#include <QDateTime>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <filesystem>
#include <map>

namespace {

bool errorSwitch = true;

constexpr QSettings::Format StoreFormat = QSettings::IniFormat;

// Empty when the system names no configuration folder.
QString StoreLocation()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (folder.isEmpty())
        return {};
    return folder + QStringLiteral("/Morvelan/md5hashwerte.ini");
}

// Names and texts, file names among them, are UTF-8 here.
QString DecodeText(std::string_view bytes)
{
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string EncodeText(const QString& text)
{
    return text.toUtf8().toStdString();
}

// UTF-8 text stays readable in the file; other bytes (a Windows-1252 name, a
// file name in another encoding) go in the settings file's byte form, which
// keeps them exactly.
QVariant ToStored(std::string_view bytes)
{
    const QByteArray raw(bytes.data(), static_cast<qsizetype>(bytes.size()));
    const QString text = QString::fromUtf8(raw);
    if (text.toUtf8() == raw)
        return text;
    return raw;
}

std::string FromStored(const QVariant& value)
{
    if (value.typeId() == QMetaType::QByteArray)
        return value.toByteArray().toStdString();
    return EncodeText(value.toString());
}

const char* StatusText(QSettings::Status status)
{
    switch (status) {
    case QSettings::NoError:
        return "no error";
    case QSettings::AccessError:
        return "cannot be accessed";
    case QSettings::FormatError:
        return "is damaged";
    }
    return "unknown status";
}

// One version of the store file. QSettings, too, takes a file whose size and
// modification time are unchanged for the one it has read before.
struct FileVersion {
    qint64 size = 0;
    QDateTime modified;
    bool operator==(const FileVersion&) const = default;
};

FileVersion VersionOf(const QString& file)
{
    const QFileInfo info(file);
    return {info.size(), info.lastModified()};
}

// QSettings reports a damaged file only while it parses it, and keeps what it
// could parse in a process-wide cache: a later look at the unchanged file
// would see no damage, and a write would replace the file by the part that
// could be parsed. So the damaged version is remembered here, and every
// operation fails on it until the file changes on disk.
std::map<QString, FileVersion>& DamagedVersions()
{
    static std::map<QString, FileVersion> versions;
    return versions;
}

// Why the store cannot be used, or empty when it can. `version` is the file's
// version taken before `settings` was opened on it.
std::string ProblemOf(QSettings& settings, const QString& file, const FileVersion& version)
{
    const auto damaged = DamagedVersions().find(file);
    if (damaged != DamagedVersions().end()) {
        if (damaged->second == version)
            return StatusText(QSettings::FormatError);
        DamagedVersions().erase(damaged);
    }
    // QSettings parses a file part by part as keys are asked for; asking for
    // all of them brings any damage to light before anything is written.
    settings.allKeys();
    if (settings.status() == QSettings::FormatError)
        DamagedVersions()[file] = version;
    if (settings.status() != QSettings::NoError)
        return StatusText(settings.status());
    return {};
}

// The program stores a handful of short values, a few kilobytes at most. A
// file far larger was not written by it, and parsing it would hold the window
// for minutes and take gigabytes.
constexpr std::uintmax_t LargestStore = 1 << 20;

// Why the store's place holds no usable file, or empty when it holds a regular
// file or nothing yet. Anything else is left alone and counts as damage: a
// FIFO would block QSettings' open for good, a device or a link that leads
// nowhere is no store, and replacing it would destroy what the user put there;
// nor is a file far larger than any store.
std::string PlaceProblem(const std::string& location)
{
    namespace fs = std::filesystem;
    std::error_code error;
    if (fs::symlink_status(location, error).type() == fs::file_type::not_found)
        return {};
    const fs::file_status target = fs::status(location, error);
    if (error || !fs::is_regular_file(target))
        return "is not a regular file";
    const std::uintmax_t size = fs::file_size(location, error);
    if (error || size > LargestStore)
        return "is far larger than any store (damaged)";
    return {};
}

// Reports a failed operation: an exception while the switch is on. Returns
// when the switch is off, so the caller goes on with its fallback.
void Fail(const std::string& message)
{
    if (errorSwitch)
        throw EStRegIniError(message);
}

} // namespace

TStRegIni::TStRegIni(std::string_view rootName, bool registryMode)
{
    if (rootName != "C_USERS" || !registryMode)
        throw EStRegIniError("settings store: only the current user's root C_USERS in registry mode exists, not \"" +
                             std::string(rootName) + "\"");
    location_ = StoreLocation().toStdString();
}

void TStRegIni::SetCurSubKey(std::string_view subKey)
{
    subKey_.assign(subKey);
    for (char& c : subKey_)
        if (c == '\\')
            c = '/';
}

std::string TStRegIni::QualifiedName(std::string_view name) const
{
    return subKey_.empty() ? std::string(name) : subKey_ + '/' + std::string(name);
}

std::string TStRegIni::ReadString(std::string_view name, std::string_view defaultValue) const
{
    const std::string what = "settings store: reading " + QualifiedName(name) + " from " + location_;
    if (location_.empty()) {
        Fail(what + ": no configuration folder");
        return std::string(defaultValue);
    }
    if (const std::string problem = PlaceProblem(location_); !problem.empty()) {
        Fail(what + ": " + problem);
        return std::string(defaultValue);
    }
    // A fresh QSettings per operation re-reads the store when another process
    // has changed it, and its status tells about this operation alone.
    const QString file = QString::fromStdString(location_);
    const FileVersion version = VersionOf(file);
    QSettings settings(file, StoreFormat);
    if (const std::string problem = ProblemOf(settings, file, version); !problem.empty()) {
        Fail(what + ": " + problem);
        return std::string(defaultValue);
    }
    const QString key = DecodeText(QualifiedName(name));
    if (!settings.contains(key))
        return std::string(defaultValue);
    return FromStored(settings.value(key));
}

void TStRegIni::WriteString(std::string_view name, std::string_view value)
{
    const std::string what = "settings store: writing " + QualifiedName(name) + " to " + location_;
    if (location_.empty()) {
        Fail(what + ": no configuration folder");
        return;
    }
    if (const std::string problem = PlaceProblem(location_); !problem.empty()) {
        Fail(what + ": " + problem);
        return;
    }
    const QString file = QString::fromStdString(location_);
    const FileVersion version = VersionOf(file);
    QSettings settings(file, StoreFormat);
    if (const std::string problem = ProblemOf(settings, file, version); !problem.empty()) {
        Fail(what + ": " + problem);
        return;
    }
    if (!settings.isWritable()) {
        Fail(what + ": not writable");
        return;
    }
    settings.setValue(DecodeText(QualifiedName(name)), ToStored(value));
    // sync() takes the lock, merges what other processes wrote meanwhile and
    // replaces the file as a whole.
    settings.sync();
    if (settings.status() != QSettings::NoError)
        Fail(what + ": " + StatusText(settings.status()));
}

void TStRegIni::SetErrorSwitch(bool on)
{
    errorSwitch = on;
}

bool TStRegIni::ErrorSwitch()
{
    return errorSwitch;
}
