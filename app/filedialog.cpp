#include "filedialog.h"

#include "fileiconprovider.h"

TFileDialog::TFileDialog(QWidget* parent) : QFileDialog(parent)
{
    setOption(QFileDialog::DontUseNativeDialog);
    setSizeGripEnabled(true);
    // One provider serves every dialog for the whole run: the dialog's file
    // model may still ask it from its own thread while the dialog is torn down.
    static TFileIconProvider iconProvider;
    setIconProvider(&iconProvider);
}

int TFileDialog::exec()
{
    files_.clear();
    const int result = QFileDialog::exec();
    if (result == QDialog::Accepted)
        files_ = selectedFiles();
    return result;
}
