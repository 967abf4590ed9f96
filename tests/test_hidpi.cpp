// The window on a screen scaled to 200 %: the button glyphs and the window
// icon come from their double-resolution pictures, not from the normal ones
// blown up, and the glyphs keep their place in the layout.

#include "app/md50.h"
#include "support/zelc002.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>

namespace {

constexpr const char* Glyphs[] = {"calc", "save", "font", "exit"};
constexpr const char* Buttons[] = {"BCalc", "BSave", "BSchrift", "BEnde"};

QString Resource(const char* name, const char* twin = "")
{
    return QStringLiteral(":/images/%1%2.png").arg(QLatin1String(name), QLatin1String(twin));
}

// Pixels of `shot` in `area` that differ from `picture` where the picture is
// opaque (its transparent pixels show whatever lies behind).
int OpaqueDifferences(const QImage& shot, QPoint at, const QImage& picture)
{
    int differences = 0;
    const QImage wanted = picture.convertToFormat(QImage::Format_ARGB32);
    const QImage seen = shot.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < wanted.height(); ++y)
        for (int x = 0; x < wanted.width(); ++x)
            if (qAlpha(wanted.pixel(x, y)) == 255 && seen.pixel(at.x() + x, at.y() + y) != wanted.pixel(x, y))
                ++differences;
    return differences;
}

TEST(HighResolution, GlyphFilesHaveTwinsOfDoubleSize)
{
    for (const char* glyph : Glyphs) {
        const QImage normal(Resource(glyph));
        const QImage twin(Resource(glyph, "@2x"));
        ASSERT_FALSE(normal.isNull()) << glyph;
        ASSERT_FALSE(twin.isNull()) << glyph;
        EXPECT_EQ(twin.size(), normal.size() * 2) << glyph;
    }
}

TEST(HighResolution, LoadGlyphTakesTheTwinOnlyOnAScaledScreen)
{
    const QPixmap sharp = LoadGlyph(Resource("calc"), 2.0);
    EXPECT_EQ(sharp.size(), QSize(72, 36));
    EXPECT_EQ(sharp.devicePixelRatio(), 2.0);

    const QPixmap normal = LoadGlyph(Resource("calc"), 1.0);
    EXPECT_EQ(normal.size(), QSize(36, 18));
    EXPECT_EQ(normal.devicePixelRatio(), 1.0);

    // A picture without a twin is used as it is.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QImage(20, 10, QImage::Format_ARGB32).save(folder.filePath(QStringLiteral("single.png")));
    const QPixmap single = LoadGlyph(folder.filePath(QStringLiteral("single.png")), 2.0);
    EXPECT_EQ(single.size(), QSize(20, 10));
    EXPECT_EQ(single.devicePixelRatio(), 1.0);
}

TEST(HighResolution, ButtonsDrawTheirDoubleResolutionGlyphs)
{
    ASSERT_EQ(qApp->devicePixelRatio(), 2.0);
    MD50StartUp();
    TMD5Form form;
    for (std::size_t i = 0; i < std::size(Buttons); ++i) {
        auto* button = form.findChild<TZelButton*>(QString::fromLatin1(Buttons[i]));
        ASSERT_NE(button, nullptr) << Buttons[i];
        EXPECT_EQ(button->iconSize(), QSize(18, 18)) << Buttons[i];

        const QImage shot = button->grab().toImage();
        ASSERT_EQ(shot.size(), QSize(170, 52)) << Buttons[i];
        // The normal half of the twin, at the margin of 3 and centred in the
        // button's height of 26, all in pixels of the scaled screen.
        const QImage normal = QImage(Resource(Glyphs[i], "@2x")).copy(0, 0, 36, 36);
        EXPECT_EQ(OpaqueDifferences(shot, QPoint(2 * 3, 2 * 4), normal), 0) << Buttons[i];
    }
}

TEST(HighResolution, WindowIconHasDoubleResolutionPictures)
{
    MD50StartUp();
    TMD5Form form;
    const QIcon icon = form.windowIcon();
    for (const auto& [side, twin] : {std::pair{16, "-16"}, std::pair{32, "-32"}, std::pair{64, ""}}) {
        const QImage wanted(Resource("md5hashwerte", (std::string(twin) + "@2x").c_str()));
        ASSERT_EQ(wanted.size(), QSize(2 * side, 2 * side)) << side;
        const QImage drawn = icon.pixmap(QSize(side, side), 2.0).toImage();
        EXPECT_EQ(drawn.convertToFormat(QImage::Format_ARGB32), wanted.convertToFormat(QImage::Format_ARGB32))
            << side;
    }
}

// The window's double-resolution icons are the program icon, rendered from
// its SVG master at those sizes like the installed theme icons.
TEST(HighResolution, WindowIconTwinsMatchTheRenderedProgramIcon)
{
    for (const auto& [side, twin] : {std::pair{32, "-16@2x"}, std::pair{64, "-32@2x"}, std::pair{128, "@2x"}}) {
        const QImage rendered(QStringLiteral(ICON_RENDER_DIR "/%1x%1/apps/md5hashwerte.png").arg(side));
        const QImage stored(Resource("md5hashwerte", twin));
        ASSERT_FALSE(rendered.isNull()) << side;
        EXPECT_EQ(stored.convertToFormat(QImage::Format_ARGB32), rendered.convertToFormat(QImage::Format_ARGB32))
            << side;
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Qt takes the scale from the environment when the application starts.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_SCALE_FACTOR", "2");
    QTemporaryDir config;
    if (!config.isValid())
        return 2;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));

    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
