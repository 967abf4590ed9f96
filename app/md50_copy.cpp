// Digests out: the chosen rows as checksum lines (Ctrl+C), the digests as the
// list shows them, and the list's context menu with every command on a row.

#include "md50.h"

#include "listcontroller.h"

#include "pathtext.h"
#include "ui_md50.h"

#include "engine/checksumlines.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QUrl>

#include <algorithm>

std::vector<std::size_t> TMD5Form::ChosenRows() const
{
    // Read from the selection's ranges, not row by row: Ctrl+A over a
    // million rows is one range.
    std::vector<std::size_t> rows;
    for (const QItemSelectionRange& range : ui->Liste->selectionModel()->selection())
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows.push_back(static_cast<std::size_t>(row));
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    if (rows.empty())
        for (std::size_t row = 0; row < Controller->Session().RowCount(); ++row)
            rows.push_back(row);
    return rows;
}

void TMD5Form::CopyRows()
{
    // Lines as md5sum and sha256sum write them, which their -c reads back:
    // lower case, without the blanks of the groups. A row without a digest
    // has no line: md5sum -c would take it for a malformed one.
    const std::string text = ClipboardLines(Controller->Session(), ChosenRows());
    if (text.empty())
        return;
    // The plain text carries the names' own bytes, so a name that is not
    // UTF-8 still names its file when md5sum -c reads the lines pasted; the
    // Unicode forms of the text show such a byte as a replacement character.
    auto* data = new QMimeData;
    data->setText(PathString(text));
    data->setData(QStringLiteral("text/plain"), QByteArray(text.data(), static_cast<qsizetype>(text.size())));
    QGuiApplication::clipboard()->setMimeData(data);
}

void TMD5Form::CopyDigests()
{
    const std::string digests = CopiedDigests(Controller->Session(), ChosenRows(), Model->Style());
    if (!digests.empty())
        QGuiApplication::clipboard()->setText(PathString(digests));
}

void TMD5Form::ShowFileInFolder(int row)
{
    const QFileInfo file(PathString(Controller->Session().Path(static_cast<std::size_t>(row))));
    QDesktopServices::openUrl(QUrl::fromLocalFile(file.absolutePath()));
}

void TMD5Form::ShowListMenu(const QPoint& position)
{
    QTableView* list = ui->Liste;
    // The row clicked on, else (from the keyboard) the current one.
    int row = list->indexAt(position).row();
    if (row < 0)
        row = list->currentIndex().row();
    const std::size_t rows = Controller->Session().RowCount();
    bool anyDigest = false;
    for (std::size_t listed = 0; listed < rows && !anyDigest; ++listed)
        anyDigest = Controller->Session().HasDigest(listed);

    QMenu menu(this);
    menu.setObjectName(QStringLiteral("ListMenu"));
    QAction* copyDigest = menu.addAction(QStringLiteral("Hashwert kopieren"), this, &TMD5Form::CopyDigests);
    copyDigest->setEnabled(anyDigest);
    QAction* copyRows = menu.addAction(QStringLiteral("Zeilen kopieren"), this, &TMD5Form::CopyRows);
    copyRows->setShortcut(QKeySequence(QStringLiteral("Ctrl+C")));
    copyRows->setEnabled(anyDigest);
    menu.addSeparator();
    QAction* compare = menu.addAction(QStringLiteral("Mit Hashwert aus der Zwischenablage vergleichen"), this,
                                      &TMD5Form::PasteDigest);
    compare->setShortcut(QKeySequence(QStringLiteral("Ctrl+V")));
    compare->setEnabled(rows > 0 && !Controller->Working());
    QAction* again = menu.addAction(QStringLiteral("Neu berechnen"), Controller, &TListController::DigestAgain);
    again->setShortcut(QKeySequence(Qt::Key_F5));
    again->setEnabled(rows > 0 && !Controller->Working());
    menu.addSeparator();
    QAction* folder = menu.addAction(QStringLiteral("Im Ordner anzeigen"), this, [this, row] { ShowFileInFolder(row); });
    folder->setEnabled(row >= 0 && static_cast<std::size_t>(row) < rows);
    menu.exec(list->viewport()->mapToGlobal(position));
}
