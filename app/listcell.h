#pragma once

// What a cell of the result list holds besides its text: a note, a short grey
// word beside or in place of the text, telling why a file has no digest or
// that its digest is in doubt. A note is drawn and measured with its cell,
// but it is not the cell's text: the result file writes the text alone.

#include <Qt>

class QAbstractItemView;

// The item role that holds a cell's note (a QString; none when empty).
inline constexpr int CellNoteRole = Qt::UserRole + 1;

// The header role of the texts a column may show at the widest (a
// QStringList): a long list's column is fitted to them instead of to every
// row.
inline constexpr int WidestTextsRole = Qt::UserRole + 2;

// Makes `view` draw the notes of its cells: in place of an empty text, or
// after the text in parentheses.
void ShowCellNotes(QAbstractItemView* view);
