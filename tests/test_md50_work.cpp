// The window while its files are read: progress beside the buttons, commands
// that cannot disturb the work, Escape and "Abbrechen" that stop it, notes on
// the rows without a digest, and a close that waits for no file.

#include "window_fixture.h"

#include "app/listcell.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>

#include <fstream>
#include <iostream>
#include <iterator>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {

// Far more bytes than any test waits for: hashed at several GB/s it would
// still take many seconds. Sparse, so it costs no disk.
constexpr qint64 EndlessSize = qint64(64) << 30;

class WorkTest : public WindowTest {
protected:
    // A file that keeps the work running for as long as a test needs.
    void WriteEndless(const QString& name)
    {
        QFile file(folder_.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(EndlessSize));
    }

    // Chooses `names` and returns while the work still runs, once the
    // progress has come up.
    void StartLongWork(const QStringList& names)
    {
        ConfirmFileDialog(*window_, "BCalc", folder_.path(), names);
        ASSERT_TRUE(QTest::qWaitFor([this] { return Get<QWidget>("BAbbrechen")->isVisible(); }, 10000))
            << "no progress shown";
    }

    bool ProgressShown() { return Get<QWidget>("Fortschritt")->isVisible(); }

    std::string Read(const QString& name)
    {
        std::ifstream in(QFile::encodeName(folder_.filePath(name)).constData(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

// The strip takes the free room left of "Berechnen" and comes up only while
// work runs; the commands that would disturb the work wait, the options and
// the font do not.
TEST_F(WorkTest, ProgressShowsBesideTheButtonsWhileWorkRuns)
{
    EXPECT_FALSE(ProgressShown());
    EXPECT_FALSE(Get<QWidget>("BAbbrechen")->isVisible());
    EXPECT_EQ(Get<QWidget>("Fortschritt")->geometry(), QRect(8, 472, 122, 10));
    EXPECT_EQ(Get<QWidget>("FortschrittText")->geometry(), QRect(8, 484, 122, 14));
    EXPECT_EQ(Get<QWidget>("BAbbrechen")->geometry(), QRect(136, 472, 85, 26));
    EXPECT_EQ(Get<QPushButton>("BAbbrechen")->text(), "Abbrechen");

    Write("klein", "abc");
    WriteEndless("gross");
    StartLongWork({"klein", "gross"});
    EXPECT_TRUE(ProgressShown());
    EXPECT_FALSE(Get<QWidget>("BCalc")->isEnabled());
    EXPECT_FALSE(Get<QWidget>("BSave")->isEnabled());
    for (const char* usable : {"RGross", "RKlein", "CGruppe", "BSchrift", "BEnde", "BAbbrechen", "Liste"})
        EXPECT_TRUE(Get<QWidget>(usable)->isEnabled()) << usable;

    // The text names the files done, and the speed once there is one; the
    // whole sentence is always in its tooltip.
    auto* text = Get<QLabel>("FortschrittText");
    ASSERT_TRUE(QTest::qWaitFor([text] { return text->text().contains(QStringLiteral("B/s")); }, 10000))
        << text->text().toStdString();
    static const QRegularExpression shape(
        QStringLiteral("^[01] von 2( Dateien)? · \\d+,\\d [kMG]B/s$"));
    EXPECT_TRUE(shape.match(text->text()).hasMatch()) << text->text().toStdString();
    EXPECT_TRUE(text->toolTip().contains(QStringLiteral(" von 2 Dateien · "))) << text->toolTip().toStdString();
    // How long the rest takes, from the bytes left at the recent pace.
    static const QRegularExpression timeLeft(QStringLiteral("B/s · noch \\d+ (s|min)$|B/s · noch \\d+ h( \\d+ min)?$"));
    EXPECT_TRUE(QTest::qWaitFor([text] { return timeLeft.match(text->toolTip()).hasMatch(); }, 10000))
        << text->toolTip().toStdString();
    EXPECT_LE(text->fontMetrics().horizontalAdvance(text->text()), text->contentsRect().width());
    auto* bar = Get<QProgressBar>("Fortschritt");
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_LT(bar->value(), bar->maximum());
}

// Escape stops the work first: the rows not done say so, in words, and the
// window stays; the next Escape closes it as ever.
TEST_F(WorkTest, EscapeStopsTheWorkFirstThenCloses)
{
    WriteEndless("gross");
    StartLongWork({"gross"});
    QTest::keyClick(Get<QTableView>("Liste"), Qt::Key_Escape);
    EXPECT_TRUE(window_->isVisible());
    EXPECT_EQ(Rows(), (RowList{{"gross", "abgebrochen"}}));
    EXPECT_FALSE(ProgressShown());
    EXPECT_TRUE(Get<QWidget>("BCalc")->isEnabled());
    EXPECT_TRUE(Get<QWidget>("BSave")->isEnabled());

    // Options change nothing in a stopped row: it holds no digest.
    Get<QCheckBox>("CGruppe")->click();
    Get<QRadioButton>("RKlein")->click();
    EXPECT_EQ(Rows(), (RowList{{"gross", "abgebrochen"}}));

    QTest::keyClick(Get<QTableView>("Liste"), Qt::Key_Escape);
    EXPECT_FALSE(window_->isVisible());
}

// "Abbrechen" stops as Escape does; what was done stays, and a report saved
// afterwards names the stopped file as stopped, never with an empty digest.
TEST_F(WorkTest, AbbrechenKeepsWhatWasDoneAndTheReportSaysWhatWasStopped)
{
    Write("klein", "abc");
    WriteEndless("gross");
    StartLongWork({"klein", "gross"});
    Get<QPushButton>("BAbbrechen")->click();
    const auto rows = Rows();
    const auto small = static_cast<std::size_t>(ChosenNames().indexOf("klein"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1 - small].second, "abgebrochen");
    // Read one file at a time (a rotational disk), the small one may come
    // after the endless one.
    EXPECT_TRUE(rows[small].second == DigestOfAbc || rows[small].second == "abgebrochen") << rows[small].second.toStdString();

    ConfirmFileDialog(*window_, "BSave", folder_.path(), {"MD5.txt"});
    const std::string report = Read("MD5.txt");
    EXPECT_NE(report.find("abgebrochen" + std::string(34, ' ') + "gross\r\n"), std::string::npos) << report;
}

// Closing the window during work ends it at once, whatever is left to read,
// and remembers the options as any close does.
TEST_F(WorkTest, ClosingDuringWorkWaitsForNoFile)
{
    WaitForRestore();
    WriteEndless("gross");
    StartLongWork({"gross"});
    Get<QRadioButton>("RKlein")->click();
    QElapsedTimer clock;
    clock.start();
    window_->close();
    window_.reset();
    const qint64 took = clock.elapsed();
    std::cout << "[ close  ] during work: " << took << " ms\n";
    EXPECT_LT(took, 5000); // reading the file would take minutes
    EXPECT_EQ(Stored("MD5Klein"), "1");
}

// Work over in a moment shows no progress at all: nothing flickers.
TEST_F(WorkTest, ShortWorkShowsNoProgress)
{
    int shown = 0;
    struct ShowCounter : QObject {
        int* count;
        explicit ShowCounter(int* c) : count(c) {}
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Show)
                ++*count;
            return false;
        }
    } counter(&shown);
    Get<QWidget>("BAbbrechen")->installEventFilter(&counter);
    Write("klein", "abc");
    Choose({"klein"});
    QTest::qWait(600);
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(Rows(), (RowList{{"klein", DigestOfAbc}}));
    Get<QWidget>("BAbbrechen")->removeEventFilter(&counter);
}

// A row without a digest says why in a grey note, which is no part of its
// text: the list's text and the report keep the empty digest.
TEST_F(WorkTest, RowsWithoutADigestSayWhy)
{
    Write("weg", "abc");
    Write("da", "abc");
    Choose({"weg", "da"});
    ASSERT_TRUE(QFile::remove(folder_.filePath("weg")));
    QTest::keyClick(Get<QTableView>("Liste"), Qt::Key_F5);
    WaitForDigests(*window_);
    auto* list = Get<QTableView>("Liste");
    const int gone = static_cast<int>(ChosenNames().indexOf("weg"));
    EXPECT_EQ(CellText(list, gone, 1), "");
    EXPECT_EQ(CellData(list, gone, 1, CellNoteRole).toString(), "nicht vorhanden");
    EXPECT_EQ(CellData(list, 1 - gone, 1, CellNoteRole).toString(), "");
#ifndef _WIN32
    MakeUnreadable("pipe");
    Choose({"pipe"});
    EXPECT_EQ(Rows(), (RowList{{"pipe", ""}}));
    EXPECT_EQ(CellData(list, 0, 1, CellNoteRole).toString(), "keine Datei");
#endif
}

} // namespace
