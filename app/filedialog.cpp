#include "filedialog.h"

#include "fileiconprovider.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDir>
#include <QEvent>
#include <QLineEdit>

#include <algorithm>

TFileDialog::TFileDialog(QWidget* parent) : QFileDialog(parent)
{
    setOption(QFileDialog::DontUseNativeDialog);
    setSizeGripEnabled(true);
    // One provider serves every dialog for the whole run: the dialog's file
    // model may still ask it from its own thread while the dialog is torn down.
    static TFileIconProvider iconProvider;
    setIconProvider(&iconProvider);
}

void TFileDialog::showEvent(QShowEvent* event)
{
    // The completer's list exists once the dialog's widgets do.
    for (QCompleter* completer : findChildren<QCompleter*>())
        completer->popup()->installEventFilter(this);
    QFileDialog::showEvent(event);
}

bool TFileDialog::eventFilter(QObject* watched, QEvent* event)
{
    // A list the completer shows late, when the folder it completes in has
    // been read after the dialog closed, is hidden again at once.
    if (event->type() == QEvent::Show && !isVisible())
        if (auto* popup = qobject_cast<QWidget*>(watched))
            QMetaObject::invokeMethod(popup, &QWidget::hide, Qt::QueuedConnection);
    return QFileDialog::eventFilter(watched, event);
}

void TFileDialog::done(int result)
{
    for (QCompleter* completer : findChildren<QCompleter*>())
        completer->popup()->hide();
    QFileDialog::done(result);
}

int TFileDialog::exec()
{
    files_.clear();
    const int result = QFileDialog::exec();
    if (result == QDialog::Accepted)
        files_ = selectedFiles();
    return result;
}

void TFileDialog::SetTypedExtension(const QString& suffix)
{
    auto* box = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (box == nullptr)
        return;
    const QString typed = box->text();
    const qsizetype nameStart = std::max(typed.lastIndexOf(QChar('/')), typed.lastIndexOf(QDir::separator())) + 1;
    const QString name = typed.mid(nameStart);
    if (name.trimmed().isEmpty() || typed.contains(QChar('"')))
        return;
    const qsizetype dot = name.lastIndexOf(QChar('.'));
    // A name that begins with its only dot (".profile") has no extension.
    const bool own = dot > 0;
    box->setText((own ? typed.left(nameStart + dot) : typed) + QChar('.') + suffix);
}
