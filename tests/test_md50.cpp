#include "window_fixture.h"

#include "hash/catalogue.h"
#include "support/zelc002.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>

namespace {


// The rows follow the order in which the dialog returns the chosen files
// (which order that is, is the dialog's own affair).
TEST_F(WindowTest, ChosenFilesAreListedInTheDialogsOrder)
{
    Write("b.txt", "abc");
    Write("a.txt", "");
    Write("c.txt", "message digest");
    Choose({"b.txt", "a.txt", "c.txt"});
    ASSERT_EQ(ChosenNames().size(), 3);
    EXPECT_EQ(Rows(), InDialogOrder({{"b.txt", DigestOfAbc},
                                     {"a.txt", DigestOfEmpty},
                                     {"c.txt", "F96B697D7CB7938D525A2F31AAF161D0"}}));
}

// Names in any script are digested and shown, also those that the Windows
// ANSI code page cannot spell.
TEST_F(WindowTest, NamesInAnyScriptAreDigestedAndShown)
{
    const QString greek = QStringLiteral("Ωμέγα-Prüfung.txt");
    const QString chinese = QStringLiteral("文件.bin");
    Write(greek, "abc");
    Write(chinese, "");
    Choose({greek, chinese});
    EXPECT_EQ(Rows(), InDialogOrder({{greek, DigestOfAbc}, {chinese, DigestOfEmpty}}));
}

TEST_F(WindowTest, OneFileGivesOneRow)
{
    Write("only.bin", "abc");
    Choose({"only.bin"});
    EXPECT_EQ(Rows(), (RowList{{"only.bin", DigestOfAbc}}));
}

TEST_F(WindowTest, OptionsReshapeTheDigests)
{
    Write("abc", "abc");
    Choose({"abc"});
    Get<QCheckBox>("CGruppe")->click();
    EXPECT_EQ(Rows(), (RowList{{"abc", "9001 5098 3CD2 4FB0 D696 3F7D 28E1 7F72"}}));
    Get<QRadioButton>("RKlein")->click(); // lower case is applied before grouping
    EXPECT_EQ(Rows(), (RowList{{"abc", "9001 5098 3cd2 4fb0 d696 3f7d 28e1 7f72"}}));
    Get<QCheckBox>("CGruppe")->click();
    EXPECT_EQ(Rows(), (RowList{{"abc", "900150983cd24fb0d6963f7d28e17f72"}}));
    Get<QRadioButton>("RGross")->click();
    EXPECT_EQ(Rows(), (RowList{{"abc", DigestOfAbc}}));
}

// A file that cannot be read (a FIFO would even block a plain open for
// reading) gets its row at once, with an empty digest, and the files after it
// are still digested.
TEST_F(WindowTest, FileThatCannotBeReadGetsAnEmptyDigest)
{
    MakeUnreadable("pipe");
    Write("after", "abc");
    Choose({"pipe", "after"});
    EXPECT_EQ(Rows(), InDialogOrder({{"pipe", ""}, {"after", DigestOfAbc}}));
    Get<QCheckBox>("CGruppe")->click(); // grouping leaves the empty digest empty
    Get<QRadioButton>("RKlein")->click();
    EXPECT_EQ(Rows(), InDialogOrder({{"pipe", ""}, {"after", "9001 5098 3cd2 4fb0 d696 3f7d 28e1 7f72"}}));
}

// A file deep down, its path longer than the 255 characters a text holds, is
// still found and digested, and listed under its own name.
TEST_F(WindowTest, FileWithAPathOver255CharactersIsDigested)
{
    QString deep = folder_.path();
    while (deep.size() < 300)
        deep += QStringLiteral("/") + QString(40, QLatin1Char('d'));
    ASSERT_TRUE(QDir().mkpath(deep));
    Write(deep.mid(folder_.path().size() + 1) + "/tief.txt", "abc");
    ConfirmFileDialog(*window_, "BCalc", deep, {"tief.txt"});
    WaitForDigests(*window_);
    EXPECT_EQ(Rows(), (RowList{{"tief.txt", DigestOfAbc}}));
}

// The digests are kept: a cancelled choice leaves the rows, and an option
// change shows them anew.
TEST_F(WindowTest, CancelKeepsTheRowsAndTheirDigests)
{
    Write("abc", "abc");
    Choose({"abc"});
    CancelDialog(*window_, "BCalc");
    EXPECT_EQ(Rows(), (RowList{{"abc", DigestOfAbc}}));
    Get<QCheckBox>("CGruppe")->click();
    EXPECT_EQ(Rows(), (RowList{{"abc", "9001 5098 3CD2 4FB0 D696 3F7D 28E1 7F72"}}));
}

TEST_F(WindowTest, OptionChangeBeforeAnyChoiceLeavesTheListEmpty)
{
    Get<QRadioButton>("RKlein")->click();
    Get<QCheckBox>("CGruppe")->click();
    EXPECT_TRUE(Rows().empty());
}

// Whether a file was read again shows in a file changed after the choice: an
// option change only reshapes the kept digest; F5 reads the files again.
TEST_F(WindowTest, OptionChangesDoNotReadTheFilesAgainButF5Does)
{
    Write("f", "abc");
    Choose({"f"});
    Write("f", "");
    Get<QRadioButton>("RGross")->click(); // already checked: nothing changes
    Get<QRadioButton>("RKlein")->click();
    Get<QCheckBox>("CGruppe")->click();
    Get<QCheckBox>("CGruppe")->click();
    EXPECT_EQ(Rows(), (RowList{{"f", DigestOfAbc.toLower()}}));

    QTest::keyClick(Get<QTableView>("Liste"), Qt::Key_F5);
    WaitForDigests(*window_);
    EXPECT_EQ(Rows(), (RowList{{"f", DigestOfEmpty.toLower()}}));
    EXPECT_TRUE(window_->isVisible());
}

TEST_F(WindowTest, SettingAnOptionFromTheProgramRebuildsToo)
{
    Write("f", "abc");
    Choose({"f"});
    Get<QRadioButton>("RKlein")->setChecked(true);
    EXPECT_EQ(Rows(), (RowList{{"f", DigestOfAbc.toLower()}}));
}

TEST_F(WindowTest, EscapeClosesWhateverTheModifiers)
{
    for (const Qt::KeyboardModifiers modifiers : {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ShiftModifier),
                                                   Qt::ControlModifier | Qt::AltModifier}) {
        window_->show();
        Get<QTableView>("Liste")->setFocus(); // the window sees the key before the focused control
        QTest::keyClick(Get<QTableView>("Liste"), Qt::Key_Escape, modifiers);
        EXPECT_FALSE(window_->isVisible()) << modifiers.toInt();
    }
}

// With no control focused the key goes to the window itself.
TEST_F(WindowTest, EscapeClosesWhenTheWindowItselfHasTheFocus)
{
    window_->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), window_.get());
    QTest::keyClick(window_.get(), Qt::Key_Escape);
    EXPECT_FALSE(window_->isVisible());
}

TEST_F(WindowTest, EscapeInADialogClosesOnlyTheDialog)
{
    bool dialogClosed = false;
    OnNextModalDialog([&](QDialog* dialog) {
        QTest::keyClick(dialog, Qt::Key_Escape);
        dialogClosed = !dialog->isVisible();
        if (!dialogClosed)
            dialog->reject();
    });
    Get<QPushButton>("BCalc")->click();
    EXPECT_TRUE(dialogClosed);
    EXPECT_TRUE(window_->isVisible());
}

TEST_F(WindowTest, OtherKeysDoNotClose)
{
    QTest::keyClick(window_.get(), Qt::Key_Return);
    QTest::keyClick(window_.get(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_TRUE(window_->isVisible());
}

// Return and Enter press the focused button, as Space does; with Ctrl or Alt
// they do not.
TEST_F(WindowTest, ReturnAndEnterPressTheFocusedButton)
{
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool pressed;
    };
    const Case cases[] = {
        {Qt::Key_Return, Qt::NoModifier, true},
        {Qt::Key_Enter, Qt::KeypadModifier, true},
        {Qt::Key_Space, Qt::NoModifier, true},
        {Qt::Key_Return, Qt::ControlModifier, false},
        {Qt::Key_Enter, Qt::AltModifier | Qt::KeypadModifier, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        for (const char* name : {"BCalc", "BSchrift"}) {
            SCOPED_TRACE(name);
            auto* button = Get<QPushButton>(name);
            button->setFocus();
            bool opened = false;
            if (c.pressed) {
                OnNextModalDialog([&](QDialog* dialog) {
                    opened = true;
                    dialog->reject();
                });
            }
            QTest::keyClick(button, c.key, c.modifiers); // returns once the dialog has closed
            EXPECT_EQ(opened, c.pressed);
        }
        auto* ende = Get<QPushButton>("BEnde");
        ende->setFocus();
        QTest::keyClick(ende, c.key, c.modifiers);
        EXPECT_EQ(window_->isVisible(), !c.pressed);
        window_->show();
    }
}

TEST_F(WindowTest, BeendenCloses)
{
    Get<QPushButton>("BEnde")->click();
    EXPECT_FALSE(window_->isVisible());
}

TEST_F(WindowTest, TheTimerStartsOnceAtTheFirstShow)
{
    auto* timer = window_->findChild<QTimer*>(QStringLiteral("Timer"));
    ASSERT_NE(timer, nullptr);
    EXPECT_FALSE(FirstShow);
    EXPECT_EQ(timer->interval(), 500);
    EXPECT_TRUE(timer->isActive());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !timer->isActive(); }, 2000)); // one tick, then off
}

// The layout as stored: every control with its class, parent, place, size and
// caption.
TEST_F(WindowTest, LayoutMatchesTheStoredTable)
{
    EXPECT_EQ(window_->windowTitle(), "MD5 Hashwerte berechnen");
    // It opens at the laid-out size, which is also the smallest; it may grow.
    EXPECT_EQ(window_->size(), QSize(596, 509));
    EXPECT_EQ(window_->minimumSize(), QSize(596, 509));
    EXPECT_GT(window_->maximumWidth(), 4000);
    EXPECT_GT(window_->maximumHeight(), 4000);
    EXPECT_TRUE(window_->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(window_->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(window_->windowFlags() & Qt::WindowCloseButtonHint);

    struct Control {
        const char* name;
        const char* className;
        const char* parent;
        QRect geometry;
        QString caption;
    };
    const Control controls[] = {
        {"Gruppe1", "TZelGruppe", "MD5Form", {8, 8, 581, 81}, ""},
        {"ZelLabel1", "TZelLabel", "Gruppe1", {8, 12, 557, 18},
         "Um die Hashwerte zu ermitteln, klicken Sie bitte auf den Schalter \"Berechnen\" und wählen"},
        {"ZelLabel2", "TZelLabel", "Gruppe1", {8, 28, 557, 18}, "die gewünschten Dateien aus (Mehrfachauswahl ist möglich)."},
        {"ZelLabel3", "TZelLabel", "Gruppe1", {8, 52, 557, 18},
         "Über den Schalter \"Speichern\" können Sie die Werte in einer Textdatei abspeichern."},
        {"Gruppe2", "TZelGruppe", "MD5Form", {8, 92, 581, 49}, "Optionen"},
        {"RGross", "TZelRadio", "Gruppe2", {8, 20, 181, 17}, "Hashwerte in Großbuchstaben"},
        {"RKlein", "TZelRadio", "Gruppe2", {192, 20, 181, 17}, "Hashwerte in Kleinbuchstaben"},
        {"CGruppe", "TZelCheckBox", "Gruppe2", {384, 20, 181, 17}, "Hashwerte gruppieren"},
        {"Gruppe3", "TZelGruppe", "MD5Form", {8, 144, 581, 317}, ""},
        {"Liste", "QTableView", "Gruppe3", {2, 15, 577, 300}, ""},
        {"Verfahren", "QComboBox", "MD5Form", {8, 474, 122, 22}, ""},
        {"BPruefen", "TZelButton", "MD5Form", {136, 472, 85, 26}, "Prüfen"},
        {"BCalc", "TZelButton", "MD5Form", {228, 472, 85, 26}, "Berechnen"},
        {"BSave", "TZelButton", "MD5Form", {320, 472, 85, 26}, "Speichern"},
        {"BSchrift", "TZelButton", "MD5Form", {412, 472, 85, 26}, "Schriftart"},
        {"BEnde", "TZelButton", "MD5Form", {504, 472, 85, 26}, "Beenden"},
    };
    for (const auto& c : controls) {
        SCOPED_TRACE(c.name);
        auto* widget = Get<QWidget>(c.name);
        ASSERT_NE(widget, nullptr);
        EXPECT_STREQ(widget->metaObject()->className(), c.className);
        EXPECT_EQ(widget->parentWidget()->objectName(), c.parent);
        EXPECT_EQ(widget->geometry(), c.geometry);
        QString caption;
        if (auto* label = qobject_cast<QLabel*>(widget))
            caption = label->text();
        else if (auto* button = qobject_cast<QAbstractButton*>(widget))
            caption = button->text();
        else if (auto* box = qobject_cast<QGroupBox*>(widget))
            caption = box->title();
        EXPECT_EQ(caption, c.caption);
    }
    EXPECT_TRUE(Get<QRadioButton>("RGross")->isChecked());
    EXPECT_FALSE(Get<QRadioButton>("RKlein")->isChecked());
    EXPECT_FALSE(Get<QCheckBox>("CGruppe")->isChecked());
    // The choice of algorithm has no room for a caption: its tooltip and
    // accessible name give it; MD5 is chosen.
    auto* choice = Get<QComboBox>("Verfahren");
    EXPECT_EQ(choice->accessibleName(), "Verfahren");
    EXPECT_TRUE(choice->toolTip().startsWith("Verfahren"));
    EXPECT_EQ(choice->currentText(), "MD5");
    QStringList offered;
    for (int i = 0; i < choice->count(); ++i)
        offered << choice->itemText(i);
    EXPECT_EQ(offered, QStringList({"MD5", "SHA-1", "SHA-224", "SHA-256", "SHA-384", "SHA-512", "BLAKE2b-512",
                                    "BLAKE3", "SHA3-224", "SHA3-256", "SHA3-384", "SHA3-512", "CRC32", "XXH3-64",
                                    "XXH3-128"}));
    // At rest the choice and "Prüfen" show; the progress strip in their place does not.
    EXPECT_TRUE(choice->isVisible());
    EXPECT_TRUE(Get<QWidget>("BPruefen")->isVisible());
    EXPECT_FALSE(Get<QWidget>("BAbbrechen")->isVisible());
    EXPECT_FALSE(Get<QWidget>("Pruefergebnis")->isVisible());
}

// Every caption and label is shown whole in the face that draws the layout's
// "MS Sans Serif" on this system: none runs past its control's edge, so the
// fixed layout never cuts a word.
TEST_F(WindowTest, EveryCaptionIsShownWhole)
{
    const auto fits = [](const QWidget* control, QSize needed, QSize room) {
        EXPECT_LE(needed.width(), room.width()) << control->objectName().toStdString() << " in "
                                                << QFontInfo(control->font()).family().toStdString();
        EXPECT_LE(needed.height(), room.height()) << control->objectName().toStdString();
    };
    int checked = 0;
    for (const auto* label : window_->findChildren<QLabel*>()) {
        if (!label->isVisible())
            continue;
        const QFontMetrics metrics = label->fontMetrics();
        fits(label, {metrics.horizontalAdvance(label->text()), metrics.height()}, label->contentsRect().size());
        ++checked;
    }
    for (const auto* option : window_->findChildren<QAbstractButton*>()) {
        if (!option->isVisible() || qobject_cast<const QPushButton*>(option))
            continue;
        // The caption's room is what the style leaves beside the mark.
        QStyleOptionButton style;
        style.initFrom(option);
        style.text = option->text();
        const bool radio = qobject_cast<const QRadioButton*>(option) != nullptr;
        const QRect room = option->style()->subElementRect(
            radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, &style, option);
        const QFontMetrics metrics = option->fontMetrics();
        fits(option, {metrics.horizontalAdvance(option->text()), metrics.height()}, room.size());
        ++checked;
    }
    for (const auto* button : window_->findChildren<TZelButton*>()) {
        const QFontMetrics metrics = button->fontMetrics();
        const QRect room = button->captionRect();
        ASSERT_FALSE(room.isEmpty()) << button->objectName().toStdString();
        EXPECT_TRUE(button->rect().contains(room)) << button->objectName().toStdString();
        fits(button, {metrics.horizontalAdvance(button->text()), metrics.height()}, room.size());
        ++checked;
    }
    // Every entry of the choice of algorithm fits its box beside the arrow.
    auto* choice = Get<QComboBox>("Verfahren");
    for (int i = 0; i < choice->count(); ++i) {
        QStyleOptionComboBox style;
        style.initFrom(choice);
        const QRect room = choice->style()->subControlRect(QStyle::CC_ComboBox, &style, QStyle::SC_ComboBoxEditField, choice);
        fits(choice, {choice->fontMetrics().horizontalAdvance(choice->itemText(i)), choice->fontMetrics().height()},
             room.size());
        ++checked;
    }
    // The three lines, the three options, the six buttons ("Abbrechen" shows
    // only while work runs, but its caption has the same room then), the
    // fifteen algorithms.
    EXPECT_EQ(checked, 3 + 3 + 6 + 15);
}

// Tab walks the controls in the layout's order; the unchecked radio button is
// passed over, as usual for a group of exclusive buttons.
TEST_F(WindowTest, TabWalksTheControlsInTheLayoutsOrder)
{
    Get<QWidget>("RGross")->setFocus();
    QStringList walked{QApplication::focusWidget()->objectName()};
    for (int i = 0; i < 9; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        walked << QApplication::focusWidget()->objectName();
    }
    EXPECT_EQ(walked, QStringList({"RGross", "CGruppe", "Liste", "Verfahren", "BPruefen", "BCalc", "BSave", "BSchrift", "BEnde", "RGross"}));
}

TEST_F(WindowTest, ListIsAReadOnlyReportWithTwoColumns)
{
    auto* list = Get<QTableView>("Liste");
    ASSERT_EQ(list->model()->columnCount(), 2);
    EXPECT_EQ(Caption(list, 0), "Datei");
    EXPECT_EQ(Caption(list, 1), "MD5 Hashwert");
    EXPECT_EQ(list->columnWidth(0), 280);
    EXPECT_EQ(list->columnWidth(0) + list->columnWidth(1), list->viewport()->width()); // the rest of the row
    EXPECT_TRUE(list->showGrid());
    EXPECT_EQ(list->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(list->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_FALSE(list->verticalHeader()->isVisible());
    EXPECT_EQ(list->palette().color(QPalette::Inactive, QPalette::Highlight),
              list->palette().color(QPalette::Active, QPalette::Highlight));
    EXPECT_EQ(list->font().family(), "MS Sans Serif");
    EXPECT_EQ(list->font().pointSize(), 10);
}

// Whatever the list font, a digest is shown whole: its column is at least as
// wide as each of its texts and its caption need, and otherwise takes the rest
// of the row; when the columns are wider than the list, it scrolls sideways to
// the end of the digests. Enough files for a vertical scroll bar, which takes
// room from the row.
TEST_F(FreshStartTest, DigestsAreShownWholeAtAnyListFont)
{
    const std::pair<const char*, bool> cases[] = {{"10", false}, {"14", false}, {"14", true}, {"28", true}};
    QStringList names;
    for (int i = 0; i < 30; ++i)
        names << Write(QStringLiteral("datei%1").arg(i), std::string(i, 'W')).section('/', -1);
    for (const auto& [size, grouped] : cases) {
        SCOPED_TRACE(std::string(size) + (grouped ? " grouped" : ""));
        QTemporaryDir config;
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
        Seed("MD5FontName", "Liberation Sans");
        Seed("MD5FontSize", size);
        MD50StartUp();
        Open();
        WaitForRestore();
        Choose(names);
        if (grouped)
            Get<QCheckBox>("CGruppe")->click();
        auto* list = Get<QTableView>("Liste");
        ASSERT_EQ(list->model()->rowCount(), 30);
        EXPECT_EQ(list->font().pointSize(), std::stoi(size));
        // What keeps a digest from being seen whole, or the empty text. The
        // list lays itself out in the event loop, so the test waits for it.
        const auto faults = [list] {
            QStringList found;
            if (!list->verticalScrollBar()->isVisible())
                found << QStringLiteral("no vertical scroll bar (yet)");
            int widest = 0;
            for (int row = 0; row < list->model()->rowCount(); ++row)
                widest = std::max(widest, list->sizeHintForIndex(list->model()->index(row, 1)).width());
            const int digestWidth = list->columnWidth(1);
            if (widest > digestWidth)
                found << QStringLiteral("digests need %1 px, the column has %2").arg(widest).arg(digestWidth);
            if (list->horizontalHeader()->sectionSizeHint(1) > digestWidth)
                found << QStringLiteral("the caption is cut");
            const int rowWidth = list->columnWidth(0) + digestWidth;
            const int room = list->viewport()->width();
            if (rowWidth < room)
                found << QStringLiteral("the column leaves %1 px of the row empty").arg(room - rowWidth);
            if (list->horizontalScrollBar()->maximum() != std::max(0, rowWidth - room))
                found << QStringLiteral("the list cannot scroll to the end of the digests");
            if (list->horizontalScrollBar()->isVisible() != (rowWidth > room))
                found << QStringLiteral("the scroll bar is shown where it is not needed, or the reverse");
            return found.join(QStringLiteral("; "));
        };
        QTest::qWaitFor([&] { return faults().isEmpty(); }, 3000);
        EXPECT_EQ(faults(), "");
        window_.reset();
    }
}

TEST_F(WindowTest, OpenDialogIsSetUpForManyFiles)
{
    QString title, nameFilter;
    QFileDialog::FileMode mode{};
    OnNextModalDialog([&](QDialog* dialog) {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        title = files->windowTitle();
        nameFilter = files->selectedNameFilter();
        mode = files->fileMode();
        dialog->reject();
    });
    Get<QPushButton>("BCalc")->click();
    EXPECT_EQ(title, "Dateien auswählen");
    EXPECT_EQ(mode, QFileDialog::ExistingFiles);
    EXPECT_TRUE(nameFilter.startsWith("Alle Dateien (*.*)"));
}

} // namespace
