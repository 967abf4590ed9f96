#include "app/listcell.h"
#include "app/listmodel.h"

#include "hash/hashunits.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <vector>

namespace {

class ListModelTest : public ::testing::Test {
protected:
    void SetUp() override { StartHashUnits(); }

    // Lists `names` (under /srv/) and gives the first `done` of them the
    // digest 01 02 … of the algorithm's length, or `outcome` without one.
    void ListAndDigest(const std::vector<std::string>& names, std::size_t done,
                       FileOutcome outcome = FileOutcome::Digested)
    {
        std::vector<GatheredFile> files;
        for (const std::string& name : names)
            files.push_back({"/srv/" + name, name});
        model_.Refresh(session_.AddFiles(files));
        model_.Refresh(session_.ListingDone());
        model_.Refresh(session_.PlanDigests());
        ASSERT_TRUE(session_.NextJob().has_value());
        std::vector<FileResult> results;
        for (std::size_t i = 0; i < done; ++i) {
            FileResult result;
            result.index = i;
            result.outcome = outcome;
            if (outcome == FileOutcome::Digested) {
                result.digestLength = 16;
                for (std::size_t byte = 0; byte < 16; ++byte)
                    result.digest[byte] = static_cast<std::uint8_t>(byte + 1);
            }
            results.push_back(result);
        }
        model_.Refresh(session_.ApplyResults(results));
    }

    QString Cell(int row, ListColumn column, int role = Qt::DisplayRole) const
    {
        return model_.index(row, model_.ColumnOf(column)).data(role).toString();
    }

    ListSession session_;
    TListModel model_{session_};
};

TEST_F(ListModelTest, CellsAreMadeFromTheRowsInTheOptionsOfTheMoment)
{
    ListAndDigest({"a.txt", "b.txt"}, 1);
    ASSERT_EQ(model_.rowCount(), 2);
    ASSERT_EQ(model_.columnCount(), 2);
    EXPECT_EQ(model_.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "Datei");
    EXPECT_EQ(model_.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "MD5 Hashwert");
    EXPECT_EQ(Cell(0, ListColumn::Name), "a.txt");
    EXPECT_EQ(Cell(0, ListColumn::Name, Qt::ToolTipRole), "a.txt");
    EXPECT_EQ(Cell(0, ListColumn::Digest), "0102030405060708090A0B0C0D0E0F10");
    EXPECT_EQ(Cell(1, ListColumn::Digest), ""); // still waiting

    // An option is one notice for the whole digest column, not a rewrite of rows.
    QSignalSpy changed(&model_, &QAbstractItemModel::dataChanged);
    model_.SetStyle(DigestStyle{true, true});
    ASSERT_EQ(changed.count(), 1);
    const QModelIndex from = changed.at(0).at(0).toModelIndex();
    const QModelIndex to = changed.at(0).at(1).toModelIndex();
    EXPECT_EQ(from.row(), 0);
    EXPECT_EQ(to.row(), 1);
    EXPECT_EQ(from.column(), 1);
    EXPECT_EQ(to.column(), 1);
    EXPECT_EQ(Cell(0, ListColumn::Digest), "0102 0304 0506 0708 090a 0b0c 0d0e 0f10");
    model_.SetStyle(DigestStyle{true, true});
    EXPECT_EQ(changed.count(), 1) << "the same options again change nothing";

    // A stop: the waiting row says so, in the disabled text's colour.
    model_.SetMutedColour(QColor(0x80, 0x80, 0x80));
    model_.Refresh(session_.Stop());
    EXPECT_EQ(Cell(1, ListColumn::Digest), "abgebrochen");
    EXPECT_EQ(model_.index(1, 1).data(Qt::ForegroundRole).value<QColor>(), QColor(0x80, 0x80, 0x80));
    EXPECT_FALSE(model_.index(0, 1).data(Qt::ForegroundRole).isValid());
}

TEST_F(ListModelTest, AMissingFileHasANoteAndNoDigest)
{
    ListAndDigest({"weg"}, 1, FileOutcome::Missing);
    EXPECT_EQ(Cell(0, ListColumn::Digest), "");
    EXPECT_EQ(Cell(0, ListColumn::Digest, CellNoteRole), "nicht vorhanden");
}

TEST_F(ListModelTest, TheResultColumnComesAndGoesWithTheListsMode)
{
    ListAndDigest({"a.txt", "b.txt"}, 2);
    QSignalSpy inserted(&model_, &QAbstractItemModel::columnsInserted);
    QSignalSpy removed(&model_, &QAbstractItemModel::columnsRemoved);
    // The digest of every row pasted: both have it.
    const PasteOutcome outcome = session_.ComparePasted("0102030405060708090a0b0c0d0e0f10");
    ASSERT_TRUE(outcome.found);
    model_.Refresh(RowSpan{0, session_.RowCount()});
    ASSERT_EQ(inserted.count(), 1);
    ASSERT_EQ(model_.columnCount(), 3);
    EXPECT_EQ(model_.ColumnAt(1), ListColumn::Result);
    EXPECT_EQ(model_.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "Prüfung");
    EXPECT_EQ(Cell(0, ListColumn::Result), "stimmt");
    EXPECT_EQ(model_.index(0, 1).data(Qt::ForegroundRole).value<QColor>(), QColor(0x1d, 0x6e, 0x27));
    EXPECT_EQ(Cell(0, ListColumn::Digest), "0102030405060708090A0B0C0D0E0F10");

    // Another algorithm: plain digests again, and the caption names it.
    ASSERT_TRUE(session_.ChooseAlgorithm(SHA1AlgorithmId));
    model_.Refresh(RowSpan{0, session_.RowCount()});
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(model_.columnCount(), 2);
    EXPECT_EQ(model_.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "SHA-1 Hashwert");
    EXPECT_EQ(Cell(0, ListColumn::Digest), "");

    // A new, shorter list: the view forgets the old rows.
    QSignalSpy reset(&model_, &QAbstractItemModel::modelReset);
    session_.Clear();
    model_.Refresh();
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(model_.rowCount(), 0);
}

// A long list's digest column is fitted to these instead of to every row.
TEST_F(ListModelTest, TheWidestTextsAreDigestsOfTheAlgorithmsLengthAsShown)
{
    ASSERT_FALSE(session_.ChooseAlgorithm(SHA512AlgorithmId)); // an empty list: nothing to digest
    model_.Refresh();
    model_.SetStyle(DigestStyle{false, true});
    const QStringList texts = model_.headerData(1, Qt::Horizontal, WidestTextsRole).toStringList();
    ASSERT_EQ(texts.size(), 17);
    EXPECT_EQ(texts.front(), "abgebrochen");
    for (int i = 1; i < texts.size(); ++i)
        EXPECT_EQ(texts[i].size(), 128 + 31) << texts[i].toStdString(); // 32 blocks of four
    EXPECT_EQ(texts.last().left(9), "FFFF FFFF");
    EXPECT_FALSE(model_.headerData(0, Qt::Horizontal, WidestTextsRole).isValid());
}

TEST_F(ListModelTest, TheCaptionsKeepTheAlignmentTheFitterGaveThem)
{
    ListAndDigest({"a.txt"}, 1);
    EXPECT_TRUE(model_.setHeaderData(1, Qt::Horizontal, int(Qt::AlignLeft | Qt::AlignVCenter), Qt::TextAlignmentRole));
    EXPECT_FALSE(model_.setHeaderData(1, Qt::Horizontal, QStringLiteral("x"), Qt::DisplayRole));
    ASSERT_TRUE(session_.ComparePasted("0102030405060708090a0b0c0d0e0f10").found);
    model_.Refresh(RowSpan{0, session_.RowCount()});
    // The digest column moved to the right of the result column, its alignment with it.
    EXPECT_EQ(model_.headerData(2, Qt::Horizontal, Qt::TextAlignmentRole).toInt(), int(Qt::AlignLeft | Qt::AlignVCenter));
    EXPECT_FALSE(model_.headerData(1, Qt::Horizontal, Qt::TextAlignmentRole).isValid());
}

} // namespace
