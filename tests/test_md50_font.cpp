// "Schriftart": the list font, chosen in the real font dialog, remembered and
// restored at the next start.

#include "window_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLineEdit>
#include <QTableView>

namespace {

class FontTest : public FreshStartTest {
protected:
    // Chooses `font` in the font dialog and confirms it. A user picks a
    // style by the name the family gives it ("Bold", "Oblique"), so the
    // choice names the face that shows the font.
    void ChooseFont(const QFont& font)
    {
        QFont face = font;
        face.setStyleName(QFontInfo(font).styleName());
        OnNextModalDialog([face](QDialog* dialog) {
            auto* fonts = qobject_cast<QFontDialog*>(dialog);
            ASSERT_NE(fonts, nullptr);
            fonts->setCurrentFont(face);
            ConfirmFontDialog(fonts);
        });
        Get<QPushButton>("BSchrift")->click();
    }

    // Opens the font dialog and presses OK without changing anything.
    void ConfirmUnchanged()
    {
        OnNextModalDialog([](QDialog* dialog) { ConfirmFontDialog(qobject_cast<QFontDialog*>(dialog)); });
        Get<QPushButton>("BSchrift")->click();
    }

    static void ConfirmFontDialog(QFontDialog* fonts)
    {
        ASSERT_NE(fonts, nullptr);
        auto* buttons = fonts->findChild<QDialogButtonBox*>();
        ASSERT_NE(buttons, nullptr);
        buttons->button(QDialogButtonBox::Ok)->click();
    }

    // Starts the program on a store of its own holding the given font values.
    void StartWithStoredFont(const char* name, const char* size, const char* style)
    {
        window_.reset();
        stores_.push_back(std::make_unique<QTemporaryDir>());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(stores_.back()->path()));
        Seed("MD5FontName", name);
        Seed("MD5FontSize", size);
        Seed("MD5FontStyle", style);
        MD50StartUp();
        Open();
        WaitForRestore();
    }

    // The font the dialog shows when it opens.
    QFont DialogFont()
    {
        QFont shown;
        OnNextModalDialog([&](QDialog* dialog) {
            shown = qobject_cast<QFontDialog*>(dialog)->currentFont();
            dialog->reject();
        });
        Get<QPushButton>("BSchrift")->click();
        return shown;
    }

    QFont ListFont() { return Get<QTableView>("Liste")->font(); }

    std::vector<std::unique_ptr<QTemporaryDir>> stores_;
};

QFont Font(const char* family, int points, bool bold = false)
{
    QFont font(QString::fromLatin1(family));
    font.setPointSize(points);
    font.setBold(bold);
    return font;
}

TEST_F(FontTest, WithoutAStoredFontTheLaidOutFontsStay)
{
    Open();
    WaitForRestore();
    EXPECT_EQ(ListFont().family(), "MS Sans Serif");
    EXPECT_EQ(ListFont().pointSize(), 10);
    const QFont shown = DialogFont();
    EXPECT_EQ(shown.family(), LayoutFontFace());
    EXPECT_EQ(shown.pointSize(), 8);
}

TEST_F(FontTest, ChosenFontIsStoredAndComesBackAfterARestart)
{
    Open();
    WaitForRestore();
    ChooseFont(Font("Liberation Sans", 12, true));
    EXPECT_EQ(ListFont().family(), "Liberation Sans");
    EXPECT_EQ(ListFont().pointSize(), 12);
    EXPECT_TRUE(ListFont().bold());
    EXPECT_EQ(Stored("MD5FontName"), "Liberation Sans");
    EXPECT_EQ(Stored("MD5FontSize"), "12");
    EXPECT_EQ(Stored("MD5FontStyle"), "1");

    Restart();
    WaitForRestore();
    EXPECT_EQ(ListFont().family(), "Liberation Sans");
    EXPECT_EQ(ListFont().pointSize(), 12);
    EXPECT_TRUE(ListFont().bold());
    const QFont shown = DialogFont();
    EXPECT_EQ(shown.family(), "Liberation Sans");
    EXPECT_EQ(shown.pointSize(), 12);
    EXPECT_TRUE(shown.bold());
}

TEST_F(FontTest, StoredStyleBitsAreRestored)
{
    struct Case {
        const char* style; // nullptr: absent
        bool bold, italic, underline, strikeOut;
    };
    const Case cases[] = {
        {"16", false, false, false, false}, // only the four style bits count
        {"5", true, false, true, false},
        {"15", true, true, true, true},
        {"2", false, true, false, false},
        {"ja", false, false, false, false},
        {nullptr, false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style ? c.style : "absent");
        const FreshSettingsStore store;
        Seed("MD5FontName", "DejaVu Sans");
        Seed("MD5FontSize", "11");
        if (c.style)
            Seed("MD5FontStyle", c.style);
        MD50StartUp();
        Open();
        WaitForRestore();
        const QFont font = ListFont();
        EXPECT_EQ(font.family(), "DejaVu Sans");
        EXPECT_EQ(font.pointSize(), 11);
        EXPECT_EQ(font.bold(), c.bold);
        EXPECT_EQ(font.italic(), c.italic);
        EXPECT_EQ(font.underline(), c.underline);
        EXPECT_EQ(font.strikeOut(), c.strikeOut);
        window_.reset();
    }
}

TEST_F(FontTest, NameWithoutASizeKeepsADefaultSize)
{
    Seed("MD5FontName", "DejaVu Sans");
    Seed("MD5FontSize", "kein");
    Open();
    WaitForRestore();
    EXPECT_EQ(ListFont().family(), "DejaVu Sans");
    EXPECT_GT(ListFont().pointSize(), 0);
}

// The font dialog offers 1 to 512 points; a stored size outside that counts
// as no size at all (a huge one would draw empty boxes or nothing).
TEST_F(FontTest, StoredSizeOutsideTheDialogsRangeCountsAsNone)
{
    const int noSize = QApplication::font().pointSize();
    const std::pair<const char*, int> cases[] = {
        {"1", 1},        {"512", 512},       {"0", noSize},          {"-3", noSize},
        {"513", noSize}, {"100000", noSize}, {"2147483647", noSize},
    };
    for (const auto& [stored, points] : cases) {
        SCOPED_TRACE(stored);
        StartWithStoredFont("DejaVu Sans", stored, "0");
        EXPECT_EQ(ListFont().family(), "DejaVu Sans");
        EXPECT_EQ(ListFont().pointSize(), points);
    }
}

// With Qt's German texts the dialog must still open on exactly the stored
// face, and OK without a change must store the very same values. The styles
// are those each family names differently ("Italic", "Oblique", "Book").
TEST_F(FontTest, DialogOpensOnTheStoredFontAndOkWithoutAChangeKeepsIt)
{
    struct Case {
        const char* name;
        const char* size;
        const char* style;
        bool bold, italic;
    };
    const Case cases[] = {
        {"Liberation Sans", "11", "0", false, false}, {"Liberation Sans", "11", "1", true, false},
        {"Liberation Sans", "11", "2", false, true},  {"Liberation Sans", "11", "3", true, true},
        {"DejaVu Sans", "13", "0", false, false},     {"DejaVu Sans", "13", "1", true, false},
        {"DejaVu Sans", "13", "2", false, true},      {"DejaVu Sans", "13", "3", true, true},
        {"DejaVu Serif", "9", "2", false, true},      {"Liberation Serif", "16", "5", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.size + " " + c.style);
        StartWithStoredFont(c.name, c.size, c.style);
        const QFont shown = DialogFont();
        EXPECT_EQ(shown.family(), c.name);
        EXPECT_EQ(shown.pointSize(), std::stoi(c.size));
        EXPECT_EQ(shown.bold(), c.bold);
        EXPECT_EQ(shown.italic(), c.italic);

        ConfirmUnchanged();
        EXPECT_EQ(Stored("MD5FontName"), c.name);
        EXPECT_EQ(Stored("MD5FontSize"), c.size);
        EXPECT_EQ(Stored("MD5FontStyle"), c.style);
        EXPECT_EQ(ListFont().bold(), c.bold);
        EXPECT_EQ(ListFont().italic(), c.italic);
    }
}

// The dialog has no effects section, and its sample shows the font in full,
// as a stock dialog does.
TEST_F(FontTest, DialogShowsTheSampleButNoEffects)
{
    StartWithStoredFont("Liberation Serif", "20", "3");
    bool looked = false;
    OnNextModalDialog([&](QDialog* dialog) {
        looked = true;
        for (const QCheckBox* box : dialog->findChildren<QCheckBox*>())
            EXPECT_FALSE(box->isVisible()) << box->text().toStdString();
        const auto* sample = dialog->findChild<QLineEdit*>(QStringLiteral("qt_fontDialog_sampleEdit"));
        ASSERT_NE(sample, nullptr);
        EXPECT_TRUE(sample->isVisible());
        EXPECT_GE(sample->height(), QFontMetrics(sample->font()).height());
        EXPECT_EQ(sample->font().family(), "Liberation Serif");
        EXPECT_EQ(sample->font().pointSize(), 20);
        EXPECT_TRUE(sample->font().bold());
        EXPECT_TRUE(sample->font().italic());
        dialog->reject();
    });
    Get<QPushButton>("BSchrift")->click();
    EXPECT_TRUE(looked);
}

// A wider font chosen while digests are listed widens their column, so they
// stay whole: a larger one, and a bold one of the same size (which leaves the
// height of rows and caption as it was).
TEST_F(FontTest, AWiderFontWidensTheDigestColumn)
{
    Open();
    WaitForRestore();
    Write("abc", "abc");
    Choose({"abc"});
    auto* list = Get<QTableView>("Liste");
    const auto needed = [list] { return list->sizeHintForIndex(list->model()->index(0, 1)).width(); };
    for (const QFont& font : {Font("Liberation Sans", 16), Font("Liberation Sans", 16, true)}) {
        SCOPED_TRACE(font.toString().toStdString());
        ChooseFont(font);
        EXPECT_TRUE(QTest::qWaitFor([&] { return list->columnWidth(1) >= needed(); }, 3000))
            << needed() << " px needed, " << list->columnWidth(1) << " px given";
    }
}

TEST_F(FontTest, CancelChangesNothing)
{
    Open();
    WaitForRestore();
    const QFont before = ListFont();
    OnNextModalDialog([](QDialog* dialog) {
        qobject_cast<QFontDialog*>(dialog)->setCurrentFont(Font("DejaVu Serif", 20));
        dialog->reject();
    });
    Get<QPushButton>("BSchrift")->click();
    EXPECT_EQ(ListFont(), before);
    EXPECT_EQ(Stored("MD5FontName"), "<absent>");
}

} // namespace
