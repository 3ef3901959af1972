#pragma once

// Column widths for a table of many rows, from a sample of its rows: Qt's own fitting
// measures every row of the model, pricing each row of a list again per column.

class QTableView;

namespace tarvello {

// Sets each column as wide as its header and the widest cell of `sample` rows spread
// evenly through the table's rows, first and last included (in bold, as rows at a loss
// show), at most 400 pixels; with `widen_only`, a column never gets narrower than it is.
// Returns the width the table needs to show every column without scrolling.
int fit_columns_to_sample(QTableView* table, int sample, bool widen_only);

} // namespace tarvello
