// The window grows: the list takes the room, the controls keep to their
// edges, and the size and place come back after a restart when they still fit.

#include "window_fixture.h"

#include "app/windowplace.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

namespace {

TEST(WindowPlaceTest, APlaceIsReadBackOnlyWhenItStillFits)
{
    const QList<QRect> screens{QRect(0, 0, 1920, 1040), QRect(1920, 0, 1280, 1024)};
    const QSize smallest(596, 509);
    struct Case {
        const char* text;
        std::optional<QRect> geometry;
        bool maximised;
    };
    const Case cases[] = {
        {"100,50,800,600,0", QRect(100, 50, 800, 600), false},
        {" 2000,10,700,600,1 ", QRect(2000, 10, 700, 600), true}, // on the second screen
        {"1800,10,700,600,0", std::nullopt, false},               // across both: on neither whole
        {"5000,5000,700,600,0", std::nullopt, false},             // a screen that is gone
        {"100,50,500,600,0", std::nullopt, false},                // smaller than the window can be
        {"0,0,4000,3000,0", std::nullopt, false},                 // larger than any screen
        {"100,50,800,600", std::nullopt, false},
        {"100,50,800,600,2", std::nullopt, false},
        {"a,50,800,600,0", std::nullopt, false},
        {"", std::nullopt, false},
    };
    for (const Case& c : cases) {
        const std::optional<WindowPlace> place = ReadWindowPlace(c.text, smallest, screens);
        EXPECT_EQ(place.has_value(), c.geometry.has_value()) << c.text;
        if (place && c.geometry) {
            EXPECT_EQ(place->geometry, *c.geometry) << c.text;
            EXPECT_EQ(place->maximised, c.maximised) << c.text;
        }
    }
    EXPECT_EQ(WindowPlaceText({QRect(-8, 30, 700, 600), true}), "-8,30,700,600,1");
}

class PlaceTest : public WindowTest {
protected:
    QRect Place(const char* name) { return Get<QWidget>(name)->geometry(); }
};

TEST_F(PlaceTest, TheListTakesTheRoomTheWindowGainsAndTheControlsKeepToTheirEdges)
{
    auto* list = Get<QTableView>("Liste");
    const int nameWidth = list->columnWidth(0);
    window_->resize(596 + 300, 509 + 200);
    ASSERT_TRUE(QTest::qWaitFor([this] { return Place("Gruppe1").width() == 581 + 300; }, 5000));
    EXPECT_EQ(Place("Gruppe1"), QRect(8, 8, 581 + 300, 81));
    EXPECT_EQ(Place("Gruppe2"), QRect(8, 92, 581 + 300, 49));
    EXPECT_EQ(Place("RKlein"), QRect(192, 20, 181, 17));
    EXPECT_EQ(Place("Gruppe3"), QRect(8, 144, 581 + 300, 317 + 200));
    EXPECT_EQ(Place("Liste"), QRect(2, 15, 577 + 300, 300 + 200));
    EXPECT_EQ(Place("Verfahren"), QRect(8, 474 + 200, 122, 22));
    EXPECT_EQ(Place("Fortschritt"), QRect(8, 472 + 200, 122 + 300, 10));
    EXPECT_EQ(Place("BPruefen"), QRect(136 + 300, 472 + 200, 85, 26));
    EXPECT_EQ(Place("BAbbrechen"), QRect(136 + 300, 472 + 200, 85, 26));
    EXPECT_EQ(Place("BEnde"), QRect(504 + 300, 472 + 200, 85, 26));
    EXPECT_TRUE(QTest::qWaitFor([&] { return list->columnWidth(0) == nameWidth + 300; }, 2000)) << list->columnWidth(0);

    // Back to the laid-out size, everything is where the layout put it.
    window_->resize(596, 509);
    ASSERT_TRUE(QTest::qWaitFor([this] { return window_->width() == 596; }, 5000));
    EXPECT_EQ(Place("Liste"), QRect(2, 15, 577, 300));
    EXPECT_EQ(Place("BEnde"), QRect(504, 472, 85, 26));
    EXPECT_TRUE(QTest::qWaitFor([&] { return list->columnWidth(0) == nameWidth; }, 2000)) << list->columnWidth(0);

    // It gets no smaller than that.
    window_->resize(300, 200);
    EXPECT_EQ(window_->size(), QSize(596, 509));
}

TEST_F(PlaceTest, MaximisedTheListFillsTheScreenAndAGrownFontKeepsDigestsWhole)
{
    Write("a.txt", "abc");
    Get<QComboBox>("Verfahren")->setCurrentText("SHA-512");
    Get<QWidget>("CGruppe")->setProperty("checked", true);
    Choose({"a.txt"});
    window_->showMaximized();
    ASSERT_TRUE(QTest::qWaitFor([this] { return window_->isMaximized() && window_->width() > 596; }, 5000));
    QTest::qWait(50);
    const QRect screen = window_->screen()->availableGeometry();
    EXPECT_GT(Place("Liste").width(), 577);
    EXPECT_EQ(Place("BEnde").right(), window_->width() - 8);
    EXPECT_LE(window_->width(), screen.width());

    auto* list = Get<QTableView>("Liste");
    QFont big = list->font();
    big.setPointSize(20);
    list->setFont(big);
    QTest::qWait(50);
    const QString digest = CellText(list, 0, 1);
    EXPECT_EQ(digest.size(), 159);
    EXPECT_GE(list->columnWidth(1), list->fontMetrics().horizontalAdvance(digest));
}

// A digest longer than the room beside the names' width takes room from the
// names, down to a narrow column, rather than hiding behind a scroll bar.
TEST_F(PlaceTest, TheNamesGiveWayForADigestThatWouldNotFit)
{
    Write("a.txt", "abc");
    Get<QComboBox>("Verfahren")->setCurrentText("SHA-256");
    Choose({"a.txt"});
    auto* list = Get<QTableView>("Liste");
    const QString digest = CellText(list, 0, 1);
    ASSERT_EQ(digest.size(), 64);
    const auto fitted = [&] { return list->columnWidth(1) >= list->fontMetrics().horizontalAdvance(digest); };
    ASSERT_TRUE(QTest::qWaitFor(fitted, 2000));
    const auto captionAlignment = [&] {
        return list->model()->headerData(1, Qt::Horizontal, Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask;
    };
    // Too long for the laid-out list even beside narrow names: the names
    // keep their width, the list scrolls, and the caption starts at the
    // column's left, where the list shows it.
    EXPECT_EQ(list->columnWidth(0), 280);
    EXPECT_TRUE(QTest::qWaitFor([&] { return list->horizontalScrollBar()->maximum() > 0; }, 2000));
    EXPECT_EQ(captionAlignment(), Qt::AlignLeft);

    // Wider, so that the digest fits beside names narrower than they would
    // be but not narrower than the least, the names give way.
    const int needed = list->fontMetrics().horizontalAdvance(digest) + 20;
    const int grown = needed + 200 - list->viewport()->width();
    window_->resize(596 + grown, 509);
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->horizontalScrollBar()->maximum() == 0; }, 2000));
    EXPECT_TRUE(fitted());
    EXPECT_GE(list->columnWidth(0), 120);
    EXPECT_LT(list->columnWidth(0), 280 + grown);
    EXPECT_EQ(list->columnWidth(0) + list->columnWidth(1), list->viewport()->width());
    EXPECT_EQ(captionAlignment(), Qt::AlignHCenter);

    // Back with MD5, the names have their whole width again.
    Get<QComboBox>("Verfahren")->setCurrentText("MD5");
    WaitForDigests(*window_);
    EXPECT_TRUE(QTest::qWaitFor([&] { return list->columnWidth(0) == 280 + grown; }, 2000)) << list->columnWidth(0);
}

TEST_F(PlaceTest, SizeAndPlaceComeBackAfterARestart)
{
    WaitForRestore();
    const QRect screen = window_->screen()->availableGeometry();
    const QRect chosen(screen.left() + 10, screen.top() + 40, 650, 540);
    window_->setGeometry(chosen);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window_->geometry() == chosen; }, 5000));
    Restart();
    EXPECT_EQ(window_->geometry(), chosen);
    EXPECT_EQ(Stored("MD5Fenster"), WindowPlaceText({chosen, false}));

    window_->showMaximized();
    ASSERT_TRUE(QTest::qWaitFor([this] { return window_->isMaximized(); }, 5000));
    WaitForRestore();
    Restart();
    EXPECT_TRUE(window_->isMaximized());
    // Maximised again, it keeps the size it had before for when it is not.
    WaitForRestore();
    window_->close();
    EXPECT_EQ(Stored("MD5Fenster"), WindowPlaceText({chosen, true}));
}

TEST_F(PlaceTest, AStoredPlaceOffEveryScreenIsIgnored)
{
    window_.reset();
    MD50StartUp();
    Seed("MD5Fenster", "30000,30000,700,600,0");
    Open();
    EXPECT_EQ(window_->size(), QSize(596, 509));
    EXPECT_TRUE(window_->screen()->availableGeometry().contains(window_->geometry()));
}

} // namespace
