// "Schriftart": the list font, chosen in the real font dialog, remembered and
// restored at the next start.

#include "window_fixture.h"

#include <QDialogButtonBox>
#include <QFontDialog>
#include <QTableWidget>

namespace {

class FontTest : public FreshStartTest {
protected:
    // Chooses `font` in the font dialog and confirms it.
    void ChooseFont(const QFont& font)
    {
        OnNextModalDialog([font](QDialog* dialog) {
            auto* fonts = qobject_cast<QFontDialog*>(dialog);
            ASSERT_NE(fonts, nullptr);
            fonts->setCurrentFont(font);
            auto* buttons = fonts->findChild<QDialogButtonBox*>();
            ASSERT_NE(buttons, nullptr);
            buttons->button(QDialogButtonBox::Ok)->click();
        });
        Get<QPushButton>("BSchrift")->click();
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

    QFont ListFont() { return Get<QTableWidget>("Liste")->font(); }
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
    EXPECT_EQ(shown.family(), LayoutFontFace);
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
