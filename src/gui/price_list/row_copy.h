#pragma once

// Copying rows of the list window's table as a spreadsheet copies them: tab-separated
// text with the header line first, the cells as shown (numbers in the list's own decimal
// mark), so a paste into a spreadsheet set to that mark gives numbers.

#include <QString>

class QTableView;

namespace tarvello {

// The header line and every selected row, in the order shown, each with its columns in
// their order on screen, lines ended by "\n". A cell holding a tab, a line break or a
// double quote is put between double quotes with its quotes doubled.
// Rows "A-1", "Mesa", "172,86" give "codigo\tproducto\tPrecio final\nA-1\tMesa\t172,86\n".
QString selected_rows_as_text(const QTableView& table);

// "Copiar filas" ("lista_copiar"), on Ctrl+C in the table and in its context menu, puts
// selected_rows_as_text on the clipboard.
void add_row_copy(QTableView* table);

} // namespace tarvello
