// Files in by every route besides the open dialog: dropped from a file
// manager, or named on the command line ("Öffnen mit" and "Senden an" pass
// them so). A folder gives every file below it; a checksum file is checked.

#include "md50.h"

#include "listcontroller.h"
#include "pathtext.h"
#include "ui_md50.h"

#include "engine/checksumitem.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include <algorithm>

namespace {

// The local files a drag carries; links to web pages and the like are none.
std::vector<std::string> DraggedFiles(const QMimeData* data)
{
    std::vector<std::string> files;
    if (data == nullptr || !data->hasUrls())
        return files;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            files.push_back(PathBytes(url.toLocalFile()));
    return files;
}

// A drop copies, or links; it never moves: a file manager that saw a move
// accepted would remove the files it dragged. Asked at every move of the
// mouse, so it only looks whether a local file is among the addresses.
bool AcceptAsCopy(QDropEvent* event)
{
    const QMimeData* data = event->mimeData();
    if (data == nullptr || !data->hasUrls())
        return false;
    const QList<QUrl> urls = data->urls();
    if (std::none_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); }))
        return false;
    if (event->possibleActions() & Qt::CopyAction)
        event->setDropAction(Qt::CopyAction);
    else if (event->possibleActions() & Qt::LinkAction)
        event->setDropAction(Qt::LinkAction);
    else
        return false;
    event->accept();
    return true;
}

} // namespace

void TMD5Form::OpenOnStart(std::vector<std::string> items)
{
    ItemsOnStart = std::move(items);
}

void TMD5Form::dragEnterEvent(QDragEnterEvent* event)
{
    if (!AcceptAsCopy(event))
        event->ignore();
}

void TMD5Form::dragMoveEvent(QDragMoveEvent* event)
{
    if (!AcceptAsCopy(event))
        event->ignore();
}

void TMD5Form::dropEvent(QDropEvent* event)
{
    if (!AcceptAsCopy(event)) {
        event->ignore();
        return;
    }
    // The work under way goes on; what was dropped is not taken up.
    if (Controller->Working()) {
        ShowMessage(QStringLiteral("Während der Berechnung werden keine Dateien angenommen."));
        return;
    }
    OpenItems(DraggedFiles(event->mimeData()));
}

void TMD5Form::OpenItems(std::vector<std::string> items)
{
    Controller->OpenItems(std::move(items));
}

void TMD5Form::ShowSearch()
{
    ShowWorking(true);
    // The search has no measure of its own: the bar only shows it goes on.
    ui->Fortschritt->setRange(0, 0);
    ui->FortschrittText->setText(QStringLiteral("Suche Dateien …"));
    for (QWidget* part : {static_cast<QWidget*>(ui->Fortschritt), static_cast<QWidget*>(ui->FortschrittText)})
        part->setToolTip(QStringLiteral("Die Ordner werden nach Dateien durchsucht."));
}

