// The file dialogs' name completer: its list never outlives the dialog.

#include "window_fixture.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QLineEdit>

namespace {

// Closed with the completer's list open, the dialog takes the list with it;
// and a list the completer would show only after the dialog closed (its
// folder read late) is hidden again at once, before it can swallow a click.
TEST_F(FreshStartTest, TheCompletersListNeverOutlivesTheDialog)
{
    Write("notiz-eins.txt", "abc");
    Write("notiz-zwei.txt", "abc");
    TFileDialog dialog;
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setDirectory(folder_.path());
    QCompleter* completer = nullptr;
    bool listShown = false;
    OnNextModalDialog([&](QDialog*) {
        auto* nameEdit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(nameEdit, nullptr);
        completer = nameEdit->completer();
        ASSERT_NE(completer, nullptr);
        const QString typed = folder_.filePath("notiz");
        nameEdit->setText(typed);
        completer->setCompletionPrefix(typed);
        completer->complete();
        listShown = QTest::qWaitFor([&] { return completer->popup()->isVisible(); }, 5000);
        dialog.reject();
    });
    dialog.exec();
    ASSERT_TRUE(listShown) << "no completion list";
    EXPECT_FALSE(completer->popup()->isVisible());

    completer->complete();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !completer->popup()->isVisible(); }, 1000));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

} // namespace
