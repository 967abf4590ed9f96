#include "window_driver.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <memory>

void OnNextModalDialog(std::function<void(QDialog*)> action, const char* className)
{
    auto poll = std::make_shared<std::function<void()>>();
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    *poll = [poll, clock, className, action = std::move(action)] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog != nullptr && dialog->isVisible() && (className == nullptr || dialog->inherits(className))) {
            action(dialog);
            *poll = nullptr; // break the self-reference
            return;
        }
        if (clock->elapsed() > 5000) {
            ADD_FAILURE() << "no modal dialog appeared" << (className ? std::string(" of class ") + className : "");
            *poll = nullptr;
            return;
        }
        QTimer::singleShot(10, *poll);
    };
    QTimer::singleShot(0, *poll);
}

void ConfirmFileDialog(QWidget& window, const char* buttonName, const QString& folder, const QStringList& names)
{
    OnNextModalDialog([folder, names](QDialog* dialog) {
        auto* fileDialog = qobject_cast<QFileDialog*>(dialog);
        ASSERT_NE(fileDialog, nullptr);
        fileDialog->setDirectory(folder);
        auto* nameEdit = fileDialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(nameEdit, nullptr);
        QString typed;
        for (const QString& name : names)
            typed += QLatin1Char('"') + name + QStringLiteral("\" ");
        nameEdit->setText(names.size() == 1 ? names.front() : typed.trimmed());
        AcceptFileDialog(fileDialog, typed.toStdString());
    });
    Child<QAbstractButton>(window, buttonName)->click();
}

void WaitForDigests(QWidget& window, int patienceMs)
{
    auto* calc = Child<QAbstractButton>(window, "BCalc");
    ASSERT_NE(calc, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([calc] { return calc->isEnabled(); }, patienceMs)) << "the work did not end";
}

void AcceptFileDialog(QFileDialog* dialog, const std::string& what)
{
    auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    ASSERT_NE(buttons, nullptr);
    for (QAbstractButton* button : buttons->buttons())
        if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole)
            button->click();
    if (dialog->isVisible()) {
        ADD_FAILURE() << "the file dialog did not accept " << what;
        dialog->reject();
    }
}

void CancelDialog(QWidget& window, const char* buttonName)
{
    OnNextModalDialog([](QDialog* dialog) { dialog->reject(); });
    Child<QAbstractButton>(window, buttonName)->click();
}

std::vector<std::pair<QString, QString>> ListRows(QWidget& window)
{
    auto* list = Child<QTableView>(window, "Liste");
    std::vector<std::pair<QString, QString>> rows;
    for (int row = 0; row < list->model()->rowCount(); ++row)
        rows.emplace_back(CellText(list, row, 0), CellText(list, row, list->model()->columnCount() - 1));
    return rows;
}
