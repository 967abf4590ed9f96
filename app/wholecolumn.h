#pragma once

class QTableView;

// Keeps the last column of a report list whole: at least as wide as its widest
// cell and its caption, and otherwise as wide as the rest of the row. When the
// columns are wider than the list, the list scrolls sideways. The column
// follows new rows, changed texts, the list's font and its size by itself.
void KeepLastColumnWhole(QTableView* list);
