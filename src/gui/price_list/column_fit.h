#pragma once

// Column widths for a table of many rows, from the first rows alone: Qt's own fitting
// measures every row of the model, pricing each row of a list again per column.

class QTableView;

namespace tarvello {

// Sets each column as wide as its header and the widest of the first rows' cells (in bold,
// as rows at a loss show), at most 400 pixels; returns the width the table needs to show
// every column without scrolling.
int fit_columns_to_first_rows(QTableView* table);

} // namespace tarvello
