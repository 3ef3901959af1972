#pragma once

// A field of a record read as a number of its column, whatever the list's format: a text
// field by read_cell (cell_number.h) with its column's decimal separator, a workbook's
// number field exactly as stored (its text is the shortest form of the stored double, so
// no decimal separator is guessed) and then round2, as a typed field. A date, a boolean, an
// error cell or a formula without its value is a problem of its own, never a number. A
// number shown as a percentage reads in a percentage column as the percent it shows (0.21
// shown as 21 % is 21), and is a problem of its own where an amount is read.
// read_field of the number field "12.345" gives 12.35 whatever the column's separator.

#include "pricelist/cell_number.h"
#include "pricelist/record.h"

#include <cstddef>

namespace tarvello::pricelist {

// A column past the record's end reads as an empty cell.
CellValue read_field(const Record& record, std::size_t column, CellKind kind,
                     DecimalSeparator separator);

} // namespace tarvello::pricelist
