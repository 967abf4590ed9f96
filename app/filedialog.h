#pragma once

#include <QFileDialog>
#include <QStringList>

// A file dialog that keeps the files of its last confirmation as its result
// list, the way the window relies on it: every opening empties the list, a
// confirmation fills it with full paths in the dialog's order, a cancellation
// leaves it empty. The dialog's own widgets are used (not the desktop's native
// dialog) so the window looks and behaves the same everywhere. The file name
// completer's list is a window of its own: it goes with the dialog, and never
// shows while the dialog is closed, where it would swallow the next click.
class TFileDialog : public QFileDialog {
    Q_OBJECT
public:
    explicit TFileDialog(QWidget* parent = nullptr);

    int exec() override;
    void done(int result) override;

    // The chosen files of the last confirmation; empty after a cancellation.
    const QStringList& Files() const { return files_; }
    // The first chosen file, or the empty text.
    QString FileName() const { return files_.value(0); }

    // Gives the name typed in the name box the extension `suffix` in place
    // of its own (or added to a name without one), as a desktop's save dialog
    // does when a type is chosen: the folder and the rest of the name stay as
    // typed. An empty box, a folder or several quoted names are left alone.
    void SetTypedExtension(const QString& suffix);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QStringList files_;
};
