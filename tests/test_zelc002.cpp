#include "support/zelc002.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include <memory>

namespace {

QColor TextColour(const QWidget& widget)
{
    return widget.palette().color(QPalette::Active, widget.foregroundRole());
}

void ExpectDefaultFont(const QWidget& widget)
{
    EXPECT_EQ(widget.font().family(), "MS Sans Serif");
    EXPECT_EQ(widget.font().pointSize(), 8);
}

TEST(StyledControls, CreationDefaults)
{
    QWidget window;
    TZelGruppe group(&window);
    TZelLabel label(&window);
    TZelRadio radio(&window);
    TZelCheckBox check(&window);
    TZelButton button(&window);

    for (const QWidget* widget : std::initializer_list<const QWidget*>{&group, &label, &radio, &check, &button}) {
        SCOPED_TRACE(widget->metaObject()->className());
        ExpectDefaultFont(*widget);
    }
    EXPECT_EQ(TextColour(group), QColor(0, 0, 128));
    EXPECT_EQ(TextColour(radio), QColor(Qt::black));
    EXPECT_EQ(TextColour(check), QColor(Qt::black));
    EXPECT_EQ(button.size(), QSize(85, 26));
    EXPECT_EQ(button.margin(), 3);
}

TEST(StyledControls, ChangingTheWindowFontLeavesThemAlone)
{
    QWidget window;
    TZelLabel styled(&window);
    QLabel plain(&window);
    QFont large(QStringLiteral("DejaVu Serif"));
    large.setPointSize(20);
    window.setFont(large);

    ExpectDefaultFont(styled);
    EXPECT_EQ(plain.font().pointSize(), 20); // a plain control follows its window
}

// A styled control keeps its whole font, not only face and size: a bold,
// italic, underlined or struck-out window font reaches none of them, neither
// with the creation font nor with a face and size a stored layout set later.
TEST(StyledControls, NoStyleOfTheWindowFontReachesThem)
{
    QWidget window;
    TZelGruppe group(&window);
    TZelLabel label(&window);
    TZelRadio radio(&window);
    TZelCheckBox check(&window);
    TZelButton button(&window);
    TZelLabel stored(&window);
    QFont layoutFont(QStringLiteral("MS Sans Serif"));
    layoutFont.setPointSize(10);
    stored.setFont(layoutFont);

    QFont styled(QStringLiteral("DejaVu Serif"));
    styled.setPointSize(20);
    styled.setBold(true);
    styled.setItalic(true);
    styled.setUnderline(true);
    styled.setStrikeOut(true);
    window.setFont(styled);

    for (const QWidget* widget :
         std::initializer_list<const QWidget*>{&group, &label, &radio, &check, &button, &stored}) {
        SCOPED_TRACE(widget->metaObject()->className());
        const QFont font = widget->font();
        EXPECT_EQ(font.family(), "MS Sans Serif");
        EXPECT_EQ(font.pointSize(), widget == &stored ? 10 : 8);
        EXPECT_FALSE(font.bold());
        EXPECT_FALSE(font.italic());
        EXPECT_FALSE(font.underline());
        EXPECT_FALSE(font.strikeOut());
    }
}

// Values set after construction, as a stored layout sets them, win.
TEST(StyledControls, StoredValuesWinOverTheDefaults)
{
    TZelLabel label;
    QFont stored(QStringLiteral("MS Sans Serif"));
    stored.setPointSize(10);
    label.setFont(stored);
    EXPECT_EQ(label.font().pointSize(), 10);

    TZelButton button;
    button.setMargin(-1);
    button.resize(75, 25);
    EXPECT_EQ(button.margin(), -1);
    EXPECT_EQ(button.size(), QSize(75, 25));
}

// The glyph picture holds the normal and the disabled image side by side; the
// button draws the one for its state, `margin` pixels from its left edge.
TEST(StyledControls, ButtonDrawsItsGlyphAtTheMargin)
{
    QPixmap glyph(36, 18);
    glyph.fill(Qt::transparent);
    {
        QImage image(36, 18, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        for (int y = 0; y < 18; ++y)
            for (int x = 0; x < 18; ++x) {
                image.setPixelColor(x, y, Qt::red);
                image.setPixelColor(x + 18, y, Qt::blue);
            }
        glyph = QPixmap::fromImage(image);
    }
    TZelButton button;
    button.setText(QStringLiteral("Berechnen"));
    button.setGlyph(glyph);

    const int middle = 26 / 2;
    QImage shot = button.grab().toImage();
    EXPECT_EQ(shot.pixelColor(3, middle), QColor(Qt::red));
    EXPECT_EQ(shot.pixelColor(20, middle), QColor(Qt::red));
    EXPECT_NE(shot.pixelColor(2, middle), QColor(Qt::red));
    EXPECT_NE(shot.pixelColor(21, middle), QColor(Qt::red));

    button.setEnabled(false);
    shot = button.grab().toImage();
    EXPECT_EQ(shot.pixelColor(3, middle), QColor(Qt::blue));

    button.setEnabled(true);
    button.setMargin(10);
    shot = button.grab().toImage();
    EXPECT_EQ(shot.pixelColor(10, middle), QColor(Qt::red));
    EXPECT_NE(shot.pixelColor(9, middle), QColor(Qt::red));
}

} // namespace
