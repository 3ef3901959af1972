#pragma once

// A workbook's cells as fields of a record and back: the one rule for how each kind of
// cell reads as text (record.h's FieldKind says what each gives) and how a field written
// to a workbook becomes its cell again, so a list read from a workbook is written back
// with its cells as they were.
// append_cell(record, {number, 12.5}) adds the number field "12.5";
// cell_of_field for it gives the number 12.5 again, and for the text field "007" the text "007".

#include "pricelist/record.h"
#include "workbook/cell.h"

#include <cstddef>

namespace tarvello {

// Adds the cell to the record as its next field.
void append_cell(pricelist::Record& record, const workbook::Cell& cell);

// Field i of the record as a cell: text as text (an empty one as an empty cell), a number
// as the double its text reads as exactly (a percentage as the number it shows, 21% 0.21), a boolean and a date or time as such (a date to
// the second, as its text holds it), an error cell as its code; a formula without its value
// as an empty cell.
workbook::Cell cell_of_field(const pricelist::Record& record, std::size_t i);

}  // namespace tarvello
