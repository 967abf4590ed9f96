#include "filedialog.h"

TFileDialog::TFileDialog(QWidget* parent) : QFileDialog(parent)
{
    setOption(QFileDialog::DontUseNativeDialog);
    setSizeGripEnabled(true);
}

int TFileDialog::exec()
{
    files_.clear();
    const int result = QFileDialog::exec();
    if (result == QDialog::Accepted)
        files_ = selectedFiles();
    return result;
}
