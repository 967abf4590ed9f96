#pragma once

#include <QAbstractFileIconProvider>

// Icons and type texts for the file dialogs, decided by a file's name and kind
// (folder, file, drive) alone. Qt's own provider guesses a file's type from its
// first bytes when the name does not tell, and a read of such a file can block
// for good (/proc/kmsg, a device behind a regular name): the dialog would hang.
// This one never opens a file.
class TFileIconProvider : public QAbstractFileIconProvider {
public:
    QIcon icon(IconType type) const override;
    QIcon icon(const QFileInfo& info) const override;
    QString type(const QFileInfo& info) const override;
};
