#include "fileiconprovider.h"

#include <QApplication>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QStyle>

// The icons come from the style on every call and are kept nowhere: the file
// model asks from a thread of its own, and a provider without state needs no
// care about who else is asking or how long it lives.
QIcon TFileIconProvider::icon(IconType type) const
{
    QStyle::StandardPixmap pixmap = QStyle::SP_FileIcon;
    switch (type) {
    case Computer:
        pixmap = QStyle::SP_ComputerIcon;
        break;
    case Desktop:
        pixmap = QStyle::SP_DesktopIcon;
        break;
    case Trashcan:
        pixmap = QStyle::SP_TrashIcon;
        break;
    case Network:
        pixmap = QStyle::SP_DriveNetIcon;
        break;
    case Drive:
        pixmap = QStyle::SP_DriveHDIcon;
        break;
    case Folder:
        pixmap = QStyle::SP_DirIcon;
        break;
    case File:
        break;
    }
    return QApplication::style()->standardIcon(pixmap);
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
