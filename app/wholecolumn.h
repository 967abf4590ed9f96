#pragma once

class QTableView;

// Keeps the last column of a report list whole: at least as wide as its widest
// cell and its caption, and otherwise as wide as the rest of the row. The
// first column has a width it prefers (the one it has at the start, or the
// one the user drags it to); where the last column would not fit beside it,
// it gives way down to a narrow minimum, so a long digest still fits without
// scrolling; past that the list scrolls sideways. The columns follow new rows,
// changed texts, the list's font and its size by themselves.
void KeepLastColumnWhole(QTableView* list);

// Widens (or narrows, for a negative `change`) the first column's preferred
// width, as a window does that gives the list the room it gains.
void GrowFirstColumn(QTableView* list, int change);
