#pragma once

// TListModel: the list session's rows as the list view shows them. The rows
// live in the session alone; every cell is made from them when it is drawn,
// in the options of the moment, so a change of an option is one notice to
// the view and no row is rewritten, and a million rows cost what the session
// keeps of them. The words and colours of the verdicts are made here, from
// the session's enums.

#include "session/listtexts.h"

#include <QAbstractTableModel>
#include <QColor>

#include <cstddef>

// The columns, left to right; the result column only while the rows carry a result.
enum class ListColumn { Name, Result, Digest };

class TListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    TListModel(const ListSession& session, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // Only the captions' alignment can be set.
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role) override;

    // Tells the view what a call of the session changed: rows added or
    // gone, the result column come or gone, the caption, and the rows of
    // `changed`.
    void Refresh(RowSpan changed = {});

    // The options "Hashwerte in Kleinbuchstaben" and "Hashwerte gruppieren":
    // one notice for the whole digest column.
    void SetStyle(DigestStyle style);
    DigestStyle Style() const { return style_; }
    // The colour of a stopped row's word: the list's text as a disabled control shows it.
    void SetMutedColour(const QColor& colour) { muted_ = colour; }

    ListColumn ColumnAt(int column) const;
    int ColumnOf(ListColumn column) const;

private:
    const ListSession& session_;
    int rows_ = 0;               // the rows the view knows of
    bool results_ = false;       // whether the view has the result column
    HashAlgorithmId caption_ = 0; // the algorithm the caption names
    DigestStyle style_;
    QColor muted_;
    QVariant alignments_[3];     // the captions' alignment, by ListColumn
};
