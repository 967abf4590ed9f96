#pragma once

// TListModel: the rows of the result list as the list view shows them. The
// rows are kept once, here, as what became of each file; every cell is made
// from them when it is drawn, in the options of the moment, so a change of an
// option is one notice to the view and no row is rewritten. The report and
// the clipboard take their texts from the same rows, never from the view.

#include "listedfile.h"

#include "hash/hash.h"

#include <QAbstractTableModel>
#include <QColor>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// What the list is.
enum class ListMode {
    Digests, // the listed files' digests, nothing compared
    Checked, // the files a checksum file names, each against its line's digest
    Pasted,  // every row compared with one digest from the clipboard
};

// The columns, left to right; the result column only while the rows carry a result.
enum class ListColumn { Name, Result, Digest };

// A row's result in a check or a comparison.
enum class RowVerdict {
    None,       // nothing to say: plain digests, a row not done, a row without the pasted digest
    Match,      // "stimmt"
    Mismatch,   // "FALSCH" (checks only)
    Missing,    // "fehlt": the checksum file names no existing file
    Unreadable, // "nicht lesbar": a folder, FIFO, device or a file that cannot be read
};

// The word of a verdict in the result column and the report.
std::string_view VerdictWord(RowVerdict verdict);

class TListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // Only the captions' alignment can be set.
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role) override;

    // ---- The rows ----
    const std::vector<ListedFile>& Rows() const { return rows_; }
    std::size_t RowCount() const { return rows_.size(); }
    // A row to change; RowsChanged then shows the change.
    ListedFile& Row(std::size_t row) { return rows_[row]; }
    void RowsChanged(std::size_t first, std::size_t last);
    void AllRowsChanged();
    void Append(std::vector<ListedFile> rows);
    void Clear();

    // ---- How the rows are shown ----
    ListMode Mode() const { return mode_; }
    // A list that is checked or compared has the result column.
    void SetMode(ListMode mode);
    bool ShowsResults() const { return mode_ != ListMode::Digests; }
    ListColumn ColumnAt(int column) const;
    int ColumnOf(ListColumn column) const;
    int DigestColumn() const { return ColumnOf(ListColumn::Digest); }
    // The algorithm the digest column's caption names, and the length of its digests.
    void SetAlgorithm(HashAlgorithmId algorithm);
    // "Hashwerte in Kleinbuchstaben" and "Hashwerte gruppieren".
    void SetStyle(bool lowerCase, bool grouped);
    // The colour of a stopped row's word: the list's text as a disabled control shows it.
    void SetMutedColour(const QColor& colour) { muted_ = colour; }

    // ---- The texts of a row, as the list shows them ----
    // The name: whole, on one line (VisibleFileName), as the system's bytes.
    std::string NameText(std::size_t row) const;
    // The digest in the options as they are ("abgebrochen" for a stopped row).
    std::string DigestText(std::size_t row) const;
    RowVerdict VerdictOf(std::size_t row) const;

private:
    std::vector<ListedFile> rows_;
    ListMode mode_ = ListMode::Digests;
    HashAlgorithmId algorithm_ = MD5AlgorithmId;
    bool lowerCase_ = false;
    bool grouped_ = false;
    QColor muted_;
    QVariant digestAlignment_; // the captions' alignment, kept with their column
    QVariant nameAlignment_;
    QVariant resultAlignment_;
};
