#pragma once

// The first pass over an opened list and the records of its second, whatever the list's
// format: a CSV file through the CSV reader, a workbook's sheet through SheetRecords
// (sheet_records.h), its second pass from the records the first one kept (record_spool.h),
// so the command and the window never ask which one they have.

#include "listio/list_input.h"
#include "pricelist/list_analysis.h"
#include "pricelist/list_layout.h"
#include "pricelist/list_preview.h"
#include "pricelist/record.h"
#include "pricelist/row_pricing.h"

#include <memory>
#include <string>

namespace tarvello {

// The layout of the list open in `input` (analyse_price_list for CSV; analyse_records over
// the chosen sheet for a workbook from the header line's row, with the layout's sheet and
// header_row set and the CSV dialect a
// Spanish spreadsheet exports, ";" and, unless a column says otherwise, a decimal comma,
// for a CSV output). A workbook's records are kept in input.sheet_records on the way
// (record_spool.h), where a temporary file can be made, for open_list_records. Throws what
// those throw; a workbook that cannot be read, a sheet chosen for a CSV list, or records
// that cannot be kept (a full disk), as PriceListError.
pricelist::ListLayout analyse_list(ListInput& input, const pricelist::ReadOptions& options);

// The first max_lines lines of the list open in `input` for the column choices:
// preview_list for CSV (forced_delimiter as there), the chosen sheet's first rows for a
// workbook. Throws PriceListError.
pricelist::ListPreview preview_list_input(ListInput& input, char forced_delimiter, std::size_t max_lines);

// A fresh source of the list's data records (header skipped), for each writing: for a
// workbook, the records the last analyse_list of input kept, else the sheet read again.
std::unique_ptr<pricelist::RecordSource> open_list_records(ListInput& input,
                                                           const pricelist::ListLayout& layout);

// A row error as one line, where the list's format numbers it:
//   productos.csv:5: columna "coste": no se puede leer "12,5,0"
//   catalogo.xlsx: hoja "Tarifa", fila 12, columna C: no se puede leer "12,5,0"
std::string row_error_line(const std::string& display_name, const pricelist::ListLayout& layout,
                           const pricelist::RowError& error);

// The same without the file, as the window's list of unpriced rows shows it:
//   línea 5: columna "coste": no se puede leer "12,5,0"
//   fila 12, columna C: no se puede leer "12,5,0"
std::string row_error_in_list(const pricelist::ListLayout& layout, const pricelist::RowError& error);

}  // namespace tarvello
