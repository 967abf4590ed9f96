#pragma once

// Drives the real window and its real modal dialogs in tests: a modal dialog
// runs its own event loop, so the test hands over what to do with it before
// clicking the button that opens it.

#include <QDialog>
#include <QFileDialog>
#include <QString>
#include <QStringList>
#include <QTableView>
#include <QWidget>

#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

class TMD5Form;

// Lets GoogleTest print Qt's texts readably in failure messages.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

// The result list's cells and captions, read through its model as the list
// draws them.
inline QVariant CellData(const QTableView* list, int row, int column, int role = Qt::DisplayRole)
{
    return list->model()->index(row, column).data(role);
}
inline QString CellText(const QTableView* list, int row, int column)
{
    return CellData(list, row, column).toString();
}
inline QString Caption(const QTableView* list, int column)
{
    return list->model()->headerData(column, Qt::Horizontal).toString();
}

// Runs `action` on the next modal dialog once it is shown; with `className`,
// on the next one of that class (QMessageBox, say), so a test can answer a
// question that a dialog asks while it is still open. Gives up after five
// seconds with a test failure.
void OnNextModalDialog(std::function<void(QDialog*)> action, const char* className = nullptr);

// Clicks the window's button `buttonName` and confirms the file dialog it
// opens with `names` (in that order) from the folder `folder`.
void ConfirmFileDialog(QWidget& window, const char* buttonName, const QString& folder, const QStringList& names);

// Waits until the window's work on the chosen files has ended, which
// "Berechnen" shows by being available again; fails the test after
// `patienceMs`.
void WaitForDigests(QWidget& window, int patienceMs = 60000);

// Clicks the file dialog's accept button ("Öffnen", "Speichern") as a user
// would; if the dialog stays open, fails the test with `what` and cancels it.
void AcceptFileDialog(QFileDialog* dialog, const std::string& what);

// Clicks `buttonName` and cancels the dialog it opens.
void CancelDialog(QWidget& window, const char* buttonName);

// The rows of the window's list: (name, digest) from top to bottom.
std::vector<std::pair<QString, QString>> ListRows(QWidget& window);

// The child of `window` with the object name `name`, cast to T; fails the
// calling test when there is none.
template <class T>
T* Child(QWidget& window, const char* name)
{
    return window.findChild<T*>(QString::fromLatin1(name));
}
