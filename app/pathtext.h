#pragma once

// File names cross between Qt and the layers below as UTF-8 bytes on every
// system, with the system's own separators: the byte form Qt's file dialogs
// give is what FileMD5, the path parts and the settings store take. (Qt's own
// 8-bit file name form is the ANSI code page on Windows, which cannot hold a
// Greek or Chinese name; UTF-8 holds every name.)

#include <QDir>
#include <QString>

#include <string>
#include <string_view>

inline std::string PathBytes(const QString& path)
{
    return QDir::toNativeSeparators(path).toUtf8().toStdString();
}

inline QString PathString(std::string_view bytes)
{
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}
