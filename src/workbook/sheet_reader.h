#pragma once

// One sheet of an .xlsx or .ods workbook, read a row at a time and never held whole: only
// the .xlsx shared-string table stays in memory. open_sheet (open_sheet.h) makes one.
//
// What a row holds: its cells from column A up to its last cell with content (trailing
// empty cells left out), a cell with nothing in it (no value, or an empty text) as
// Kind::empty. Rows come in order, every row from 1 to the last one with content, the empty
// ones as no cells; cells and rows skipped in the file (r="D7") or repeated in it
// (number-rows-repeated, number-columns-repeated) come back in place, and merged cells other
// than their first as empty. A number is the double nearest the decimal text stored
// (xml_number.h); a date or time (an .xlsx number in a date style, an .ods date or time) is
// Kind::date_time with its serial day number in the 1900 date system (date_serial.h), a
// 1904-system workbook's moved to it. A formula gives its cached value; one without a cached
// value comes back as an error cell whose text is empty (no error code is empty), so that
// the caller can say to open and save the workbook in the spreadsheet first.
//
// Every failure throws WorkbookError (workbook_error.h), in Spanish, naming the sheet, the
// row and the column letter where it applies; bounds in zip_archive.h and row_queue.h.

#include "workbook/cell.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarvello::workbook {

class SheetReader {
public:
    virtual ~SheetReader() = default;
    // Fills `cells` with the next row (its old contents are dropped) and `row_number` with the
    // row's number as the spreadsheet shows it; false after the last row.
    virtual bool next_row(std::vector<Cell>& cells, std::uint64_t& row_number) = 0;
    // The name of the sheet being read.
    virtual const std::string& sheet_name() const = 0;
};

// A formula cell saved without its value.
inline bool is_uncached_formula(const Cell& cell)
{
    return cell.kind == Cell::Kind::error && cell.text.empty();
}

} // namespace tarvello::workbook
