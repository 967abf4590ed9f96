#pragma once

#include <QAbstractFileIconProvider>
#include <QIcon>

#include <array>

// Icons and type texts for the file dialogs, decided by a file's name and kind
// (folder, file, drive) alone. Qt's own provider guesses a file's type from its
// first bytes when the name does not tell, and a read of such a file can block
// for good (/proc/kmsg, a device behind a regular name): the dialog would hang.
// This one never opens a file.
// One icon per kind is made once, from the style, when the provider is made
// (in the window's thread, once the application exists): the file model keeps
// the icon of every file it lists, and a new icon for each would take
// gigabytes for a big folder.
class TFileIconProvider : public QAbstractFileIconProvider {
public:
    TFileIconProvider();

    QIcon icon(IconType type) const override;
    QIcon icon(const QFileInfo& info) const override;
    QString type(const QFileInfo& info) const override;

private:
    std::array<QIcon, File + 1> icons_;
};
