#include "fileiconprovider.h"

#include <QApplication>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QStyle>

#include <utility>

TFileIconProvider::TFileIconProvider()
{
    for (const auto& [type, pixmap] : {std::pair{Computer, QStyle::SP_ComputerIcon}, std::pair{Desktop, QStyle::SP_DesktopIcon},
                                       std::pair{Trashcan, QStyle::SP_TrashIcon}, std::pair{Network, QStyle::SP_DriveNetIcon},
                                       std::pair{Drive, QStyle::SP_DriveHDIcon}, std::pair{Folder, QStyle::SP_DirIcon},
                                       std::pair{File, QStyle::SP_FileIcon}})
        icons_[type] = QApplication::style()->standardIcon(pixmap);
}

// Only copies of the icons made at the start leave here: the file model asks
// from a thread of its own, and copying a shared icon is safe from any thread.
QIcon TFileIconProvider::icon(IconType type) const
{
    return icons_[type];
}

QIcon TFileIconProvider::icon(const QFileInfo& info) const
{
    if (info.isRoot())
        return icon(Drive);
    return icon(info.isDir() ? Folder : File);
}

QString TFileIconProvider::type(const QFileInfo& info) const
{
    // Folders, drives, links and special files are named by their kind, which
    // the base class tells without reading anything; a regular file by what
    // its name says.
    if (!info.isFile() || info.isRoot())
        return QAbstractFileIconProvider::type(info);
    const QMimeType mime = QMimeDatabase().mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
    return mime.comment().isEmpty() ? mime.name() : mime.comment();
}
