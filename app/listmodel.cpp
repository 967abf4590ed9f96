#include "listmodel.h"

#include "algorithmnames.h"
#include "listcell.h"
#include "md50.h"
#include "pathtext.h"

#include "hash/mem_util.h"
#include "support/qorfunk.h"

#include <QStringList>

#include <cstring>
#include <utility>

namespace {

// What a stopped row shows, and its report writes, instead of a digest.
constexpr std::string_view StoppedText = "abgebrochen";

// Why a file has no digest, or why its digest is in doubt; empty for a plain digest.
QString NoteOf(FileOutcome outcome)
{
    switch (outcome) {
    case FileOutcome::Digested:
        return {};
    case FileOutcome::Changed:
        return QStringLiteral("beim Lesen geändert");
    case FileOutcome::Missing:
        return QStringLiteral("nicht vorhanden");
    case FileOutcome::NotAFile:
        return QStringLiteral("keine Datei");
    case FileOutcome::Unreadable:
        return QStringLiteral("nicht lesbar");
    }
    return {};
}

// `digest` (upper case hex) in the options: lower case comes before the blocks of four.
std::string Styled(ShortText digest, bool lowerCase, bool grouped)
{
    if (lowerCase)
        digest = LowerCaseText(digest);
    if (grouped)
        digest = GroupDigest(digest);
    return digest.str();
}

} // namespace

std::string_view VerdictWord(RowVerdict verdict)
{
    switch (verdict) {
    case RowVerdict::None:
        return {};
    case RowVerdict::Match:
        return "stimmt";
    case RowVerdict::Mismatch:
        return "FALSCH";
    case RowVerdict::Missing:
        return "fehlt";
    case RowVerdict::Unreadable:
        return "nicht lesbar";
    }
    return {};
}

TListModel::TListModel(QObject* parent) : QAbstractTableModel(parent) {}

int TListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ShowsResults() ? 3 : 2;
}

ListColumn TListModel::ColumnAt(int column) const
{
    if (column == 0)
        return ListColumn::Name;
    return ShowsResults() && column == 1 ? ListColumn::Result : ListColumn::Digest;
}

int TListModel::ColumnOf(ListColumn column) const
{
    switch (column) {
    case ListColumn::Name:
        return 0;
    case ListColumn::Result:
        return ShowsResults() ? 1 : -1;
    case ListColumn::Digest:
        return ShowsResults() ? 2 : 1;
    }
    return -1;
}

QVariant TListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || static_cast<std::size_t>(index.row()) >= rows_.size())
        return {};
    const auto row = static_cast<std::size_t>(index.row());
    const ListedFile& file = rows_[row];
    switch (ColumnAt(index.column())) {
    case ListColumn::Name:
        // A long name is elided in its column; its tool tip shows it whole.
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
            return PathString(NameText(row));
        break;
    case ListColumn::Result: {
        const RowVerdict verdict = VerdictOf(row);
        if (role == Qt::DisplayRole)
            return PathString(VerdictWord(verdict));
        // The words carry the result; the colour only adds to them.
        if (role == Qt::ForegroundRole && verdict == RowVerdict::Match)
            return QColor(0x1d, 0x6e, 0x27);
        if (role == Qt::ForegroundRole && verdict == RowVerdict::Mismatch)
            return QColor(0xc0, 0x10, 0x10);
        break;
    }
    case ListColumn::Digest:
        if (role == Qt::DisplayRole)
            return PathString(DigestText(row));
        if (role == CellNoteRole && file.state == ListedFile::State::Done)
            return NoteOf(file.result.outcome);
        if (role == Qt::ForegroundRole && file.state == ListedFile::State::Stopped && muted_.isValid())
            return muted_;
        break;
    }
    return {};
}

QVariant TListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    const ListColumn column = ColumnAt(section);
    if (role == Qt::TextAlignmentRole)
        return column == ListColumn::Name     ? nameAlignment_
               : column == ListColumn::Result ? resultAlignment_
                                              : digestAlignment_;
    if (role == Qt::DisplayRole) {
        switch (column) {
        case ListColumn::Name:
            return QStringLiteral("Datei");
        case ListColumn::Result:
            return QStringLiteral("Prüfung");
        case ListColumn::Digest:
            return PathString(AlgorithmName(algorithm_)) + QStringLiteral(" Hashwert");
        }
    }
    if (role == WidestTextsRole && column == ListColumn::Digest) {
        // A digest of the algorithm's length in each hex digit, as shown,
        // and the word of a stopped row: the widest a cell gets but for a note.
        QStringList texts{PathString(StoppedText)};
        const std::size_t length = DigestLengthOf(algorithm_);
        for (const char digit : std::string_view("0123456789ABCDEF"))
            texts << PathString(Styled(ShortText(std::string(2 * length, digit)), lowerCase_, grouped_));
        return texts;
    }
    return {};
}

bool TListModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role)
{
    if (orientation != Qt::Horizontal || role != Qt::TextAlignmentRole || section < 0 || section >= columnCount())
        return false;
    const ListColumn column = ColumnAt(section);
    (column == ListColumn::Name ? nameAlignment_ : column == ListColumn::Result ? resultAlignment_ : digestAlignment_) =
        value;
    emit headerDataChanged(Qt::Horizontal, section, section);
    return true;
}

void TListModel::RowsChanged(std::size_t first, std::size_t last)
{
    if (first > last || last >= rows_.size())
        return;
    emit dataChanged(index(static_cast<int>(first), 0), index(static_cast<int>(last), columnCount() - 1));
}

void TListModel::AllRowsChanged()
{
    if (!rows_.empty())
        RowsChanged(0, rows_.size() - 1);
}

void TListModel::Append(std::vector<ListedFile> rows)
{
    if (rows.empty())
        return;
    const int first = static_cast<int>(rows_.size());
    beginInsertRows({}, first, first + static_cast<int>(rows.size()) - 1);
    rows_.insert(rows_.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    endInsertRows();
}

void TListModel::Clear()
{
    if (rows_.empty())
        return;
    beginResetModel();
    std::vector<ListedFile>().swap(rows_); // its memory too: the last list may have been a million rows
    endResetModel();
}

void TListModel::SetMode(ListMode mode)
{
    if (mode == mode_)
        return;
    const bool shown = mode != ListMode::Digests;
    if (shown == ShowsResults()) {
        mode_ = mode;
        AllRowsChanged();
        return;
    }
    if (shown) {
        beginInsertColumns({}, 1, 1);
        mode_ = mode;
        endInsertColumns();
    } else {
        beginRemoveColumns({}, 1, 1);
        mode_ = mode;
        endRemoveColumns();
    }
}

void TListModel::SetAlgorithm(HashAlgorithmId algorithm)
{
    if (algorithm == algorithm_)
        return;
    algorithm_ = algorithm;
    emit headerDataChanged(Qt::Horizontal, DigestColumn(), DigestColumn());
}

void TListModel::SetStyle(bool lowerCase, bool grouped)
{
    if (lowerCase == lowerCase_ && grouped == grouped_)
        return;
    lowerCase_ = lowerCase;
    grouped_ = grouped;
    // One notice for the whole column: the view draws the rows it shows.
    if (!rows_.empty())
        emit dataChanged(index(0, DigestColumn()), index(static_cast<int>(rows_.size()) - 1, DigestColumn()));
    emit headerDataChanged(Qt::Horizontal, DigestColumn(), DigestColumn());
}

std::string TListModel::NameText(std::size_t row) const
{
    return VisibleFileName(rows_[row].name);
}

std::string TListModel::DigestText(std::size_t row) const
{
    const ListedFile& file = rows_[row];
    switch (file.state) {
    case ListedFile::State::Waiting:
        return {};
    case ListedFile::State::Stopped:
        // Never an empty cell, which could be read as a file without a digest.
        return std::string(StoppedText);
    case ListedFile::State::Done:
        break;
    }
    if (file.result.digestLength == 0)
        return {};
    const auto last = static_cast<std::int32_t>(file.result.digestLength) - 1;
    return Styled(UpperCaseDE(ShortText(HexTextUpTo(file.result.digest.data(), last))), lowerCase_, grouped_);
}

RowVerdict TListModel::VerdictOf(std::size_t row) const
{
    const ListedFile& file = rows_[row];
    if (mode_ == ListMode::Digests || !file.expected || file.state != ListedFile::State::Done)
        return RowVerdict::None;
    const FileResult& result = file.result;
    const bool same = result.digestLength == file.expectation.digestLength &&
                      std::memcmp(result.digest.data(), file.expectation.digest.data(), result.digestLength) == 0;
    // A pasted digest is looked for among the rows: only the ones that have
    // it say so.
    if (mode_ == ListMode::Pasted)
        return same && result.digestLength > 0 ? RowVerdict::Match : RowVerdict::None;
    switch (result.outcome) {
    case FileOutcome::Missing:
        return RowVerdict::Missing;
    case FileOutcome::NotAFile:
    case FileOutcome::Unreadable:
        return RowVerdict::Unreadable;
    case FileOutcome::Digested:
    case FileOutcome::Changed:
        break;
    }
    return same ? RowVerdict::Match : RowVerdict::Mismatch;
}
