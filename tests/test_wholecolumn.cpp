#include "app/listmodel.h"
#include "app/wholecolumn.h"

#include "hash/hashunits.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

#include <set>
#include <string>
#include <vector>

namespace {

// The list's model as the view sees it, counting the rows whose cells are
// asked for what they show or how large they are: a cell measured is a cell
// asked.
class CountingModel : public QIdentityProxyModel {
public:
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::DisplayRole || role == Qt::SizeHintRole)
            asked[index.column()].insert(index.row());
        return QIdentityProxyModel::data(index, role);
    }

    mutable std::set<int> asked[3]; // by column
};

constexpr int Rows = 100000;
// Far more than the rows in view, far fewer than the list's.
constexpr std::size_t MostRowsAsked = 3000;

struct FillCase {
    const char* name;
    std::size_t rowsAtATime; // as the window's turns list them
};

class WholeColumnTest : public ::testing::TestWithParam<FillCase> {};

// The names column keeps the width it prefers and the digest column fits the
// rows in view and the widest texts a digest may have: neither goes through
// a long list's rows, which in a list of a million takes half a minute.
TEST_P(WholeColumnTest, ALongListIsMeasuredInTheRowsInViewAlone)
{
    StartHashUnits();
    std::vector<GatheredFile> files;
    for (int i = 0; i < Rows; ++i) {
        // The longest name lies far below the rows in view.
        const std::string name = i == Rows - 10 ? std::string(400, 'w') : "datei " + std::to_string(i) + ".txt";
        files.push_back({"/srv/" + name, name});
    }
    ListSession session;
    TListModel model(session);
    CountingModel counting;
    counting.setSourceModel(&model);
    QTableView list;
    list.resize(700, 400);
    list.setModel(&counting);
    list.setColumnWidth(0, 300);
    KeepLastColumnWhole(&list);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));

    for (std::size_t first = 0; first < files.size(); first += GetParam().rowsAtATime) {
        const std::size_t count = std::min(GetParam().rowsAtATime, files.size() - first);
        model.Refresh(session.AddFiles(std::vector<GatheredFile>(files.begin() + first, files.begin() + first + count)));
        QCoreApplication::processEvents();
    }
    model.Refresh(session.ListingDone());
    model.Refresh(session.PlanDigests());
    ASSERT_TRUE(session.NextJob());
    std::vector<FileResult> results(Rows);
    for (int i = 0; i < Rows; ++i) {
        results[i].index = static_cast<std::size_t>(i);
        results[i].outcome = FileOutcome::Missing;
    }
    model.Refresh(session.ApplyResults(results));
    QTest::qWait(50);
    list.verticalScrollBar()->setValue(list.verticalScrollBar()->maximum() / 2);
    QTest::qWait(50);
    list.resize(900, 500);
    QTest::qWait(50);
    ASSERT_EQ(list.model()->rowCount(), Rows);

    for (int column = 0; column < 2; ++column) {
        const std::set<int>& asked = counting.asked[column];
        EXPECT_FALSE(asked.empty()) << "column " << column << " never drawn";
        EXPECT_LT(asked.size(), MostRowsAsked) << "column " << column;
        EXPECT_EQ(asked.count(Rows - 10), 0u) << "column " << column << ": a row out of view was measured";
    }
    // The names column has the width it prefers, whatever its rows hold.
    EXPECT_EQ(list.columnWidth(0), 300);
    EXPECT_GE(list.columnWidth(1), list.sizeHintForIndex(list.model()->index(list.rowAt(0), 1)).width());
}

INSTANTIATE_TEST_SUITE_P(Fills, WholeColumnTest,
                         ::testing::Values(FillCase{"AtOnce", Rows}, FillCase{"InTurns", 256}),
                         [](const ::testing::TestParamInfo<FillCase>& info) { return std::string(info.param.name); });

} // namespace
