#pragma once

// What a cell of the result list holds: its text, shown as Unicode and kept
// as the bytes the result file writes; and a note, a short grey word beside or
// in place of the text, telling why a file has no digest or that its digest is
// in doubt. A note is drawn and measured with its cell, but it is not the
// cell's text: the result file writes the text alone.

#include <Qt>

#include <string_view>

class QAbstractItemView;
class QTableWidgetItem;

// Gives `item` the text `text` and keeps its bytes (Qt::UserRole), whole.
void SetCellText(QTableWidgetItem& item, std::string_view text);

// The item role that holds a cell's note (a QString; none when empty).
inline constexpr int CellNoteRole = Qt::UserRole + 1;

// Makes `view` draw the notes of its cells: in place of an empty text, or
// after the text in parentheses.
void ShowCellNotes(QAbstractItemView* view);
