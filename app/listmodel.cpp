#include "listmodel.h"

#include "listcell.h"
#include "pathtext.h"

#include "hash/catalogue.h"
#include "support/qorfunk.h"

#include <QStringList>

#include <algorithm>
#include <string>

TListModel::TListModel(const ListSession& session, QObject* parent)
    : QAbstractTableModel(parent), session_(session), caption_(session.Algorithm())
{
}

int TListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : rows_;
}

int TListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : results_ ? 3 : 2;
}

ListColumn TListModel::ColumnAt(int column) const
{
    if (column == 0)
        return ListColumn::Name;
    return results_ && column == 1 ? ListColumn::Result : ListColumn::Digest;
}

int TListModel::ColumnOf(ListColumn column) const
{
    switch (column) {
    case ListColumn::Name:
        return 0;
    case ListColumn::Result:
        return results_ ? 1 : -1;
    case ListColumn::Digest:
        return results_ ? 2 : 1;
    }
    return -1;
}

QVariant TListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rows_ || static_cast<std::size_t>(index.row()) >= session_.RowCount())
        return {};
    const auto row = static_cast<std::size_t>(index.row());
    switch (ColumnAt(index.column())) {
    case ListColumn::Name:
        // A long name is elided in its column; its tool tip shows it whole.
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
            return PathString(NameCellText(session_, row));
        break;
    case ListColumn::Result: {
        const Verdict verdict = session_.VerdictOf(row);
        if (role == Qt::DisplayRole)
            return PathString(VerdictWord(verdict));
        // The words carry the result; the colour only adds to them.
        if (role == Qt::ForegroundRole && verdict == Verdict::Match)
            return QColor(0x1d, 0x6e, 0x27);
        if (role == Qt::ForegroundRole && verdict == Verdict::Mismatch)
            return QColor(0xc0, 0x10, 0x10);
        break;
    }
    case ListColumn::Digest:
        if (role == Qt::DisplayRole)
            return PathString(DigestCellText(session_, row, style_));
        if (role == CellNoteRole)
            return PathString(NoteWord(session_.Note(row)));
        if (role == Qt::ForegroundRole && session_.State(row) == RowState::Stopped && muted_.isValid())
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
        return alignments_[static_cast<int>(column)];
    if (role == Qt::DisplayRole) {
        switch (column) {
        case ListColumn::Name:
            return QStringLiteral("Datei");
        case ListColumn::Result:
            return QStringLiteral("Prüfung");
        case ListColumn::Digest:
            return PathString(DigestCaption(session_));
        }
    }
    if (role == WidestTextsRole && column == ListColumn::Digest) {
        // A digest of the algorithm's length in each hex digit, as shown,
        // and the word of a stopped row: the widest a cell gets but for a note.
        const HashAlgorithm* algorithm = HashAlgorithmOfId(session_.Algorithm());
        const std::size_t length = algorithm == nullptr ? 0 : algorithm->DigestLength;
        QStringList texts{QStringLiteral("abgebrochen")};
        for (const char digit : std::string_view("0123456789ABCDEF")) {
            ShortText digest(std::string(2 * length, digit));
            if (style_.lowerCase)
                digest = LowerCaseText(digest);
            if (style_.grouped)
                digest = GroupDigest(digest);
            texts << PathString(digest.view());
        }
        return texts;
    }
    return {};
}

bool TListModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role)
{
    if (orientation != Qt::Horizontal || role != Qt::TextAlignmentRole || section < 0 || section >= columnCount())
        return false;
    alignments_[static_cast<int>(ColumnAt(section))] = value;
    emit headerDataChanged(Qt::Horizontal, section, section);
    return true;
}

void TListModel::Refresh(RowSpan changed)
{
    const int rows = static_cast<int>(session_.RowCount());
    if (rows < rows_) {
        // A new list: the view forgets the old one whole.
        beginResetModel();
        rows_ = rows;
        endResetModel();
    } else if (rows > rows_) {
        beginInsertRows({}, rows_, rows - 1);
        rows_ = rows;
        endInsertRows();
    }
    if (session_.ShowsResults() != results_) {
        if (!results_)
            beginInsertColumns({}, 1, 1);
        else
            beginRemoveColumns({}, 1, 1);
        results_ = !results_;
        if (results_)
            endInsertColumns();
        else
            endRemoveColumns();
    }
    if (caption_ != session_.Algorithm()) {
        caption_ = session_.Algorithm();
        emit headerDataChanged(Qt::Horizontal, ColumnOf(ListColumn::Digest), ColumnOf(ListColumn::Digest));
    }
    if (changed.Empty() || changed.first >= static_cast<std::size_t>(rows_))
        return;
    const auto last = static_cast<int>(std::min(changed.first + changed.count, static_cast<std::size_t>(rows_)) - 1);
    emit dataChanged(index(static_cast<int>(changed.first), 0), index(last, columnCount() - 1));
}

void TListModel::SetStyle(DigestStyle style)
{
    if (style.lowerCase == style_.lowerCase && style.grouped == style_.grouped)
        return;
    style_ = style;
    const int column = ColumnOf(ListColumn::Digest);
    if (rows_ > 0)
        emit dataChanged(index(0, column), index(rows_ - 1, column));
    emit headerDataChanged(Qt::Horizontal, column, column);
}
