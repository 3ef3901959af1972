#pragma once

// Writing a priced list as a workbook, one row at a time. A writer is one output kind
// (XlsxWriter, OdsWriter); the caller drives it in this order:
//   begin_sheet(name, columns)            the header: the input's columns, then the results
//   write_row(cells, style)  ...          every row of the list, in order
//   write_unpriced(row, reason)  ...      whenever a row was not priced, interleaved freely
//   finish()                              the second sheet, then the file
// The first sheet holds the rows; the second, "Filas sin precio", each unpriced row's number
// as the input numbers it and its reason. Both sheets have a bold header, frozen under
// it; the first has a filter on its header.
//
// Memory stays flat whatever the length of the list: a writer keeps the column widths, a
// few rows and what its format needs (XlsxWriter's temporary files, OdsWriter's compressed
// content). Widths are estimated from the header and the first rows (column_widths.h).
//
// Cells are written as they are: a number as a number (a number that is not finite, which
// no spreadsheet holds, leaves its cell empty), a percent number (Cell::percent) as a
// percentage of the same value whatever its column (0.1 shows 10%), text as text, so
// "007" stays "007", a boolean and a date or time as such, an error cell as its code in
// text (neither format keeps an error value without the formula behind it). A row shorter than the header is
// styled up to the header's width; a longer one is written whole.
//
// Every failure is a WorkbookWriteError with one line in Spanish; after one, the writer
// only cleans up when destroyed, and what the file holds is to be thrown away (the caller
// replaces its target only after finish()). A writer destroyed without finish() leaves
// its temporary files removed and the file unfinished.

#include "workbook/cell.h"
#include "workbook/workbook_error.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tarvello::workbook {

class WorkbookWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// How a column shows its numbers; the value stored is the same in each case.
enum class NumberShown {
    general,       // the spreadsheet's own form
    two_decimals,  // "0.00": 42.857 shows 42.86
    one_decimal,   // at least one decimal, more as needed: 30 shows 30.0, 22.22 22.22
};

struct Column {
    std::string header;
    NumberShown shown = NumberShown::general;
};

enum class RowStyle {
    plain,
    loss,           // the main window's loss red, bold white text
    not_priced,     // the window's yellow
    below_minimum,  // the list window's amber: a margin below the minimum asked for
};
inline constexpr std::size_t row_style_count = 4;

// The colours of RowStyle, as 0xRRGGBB (the main window's palette).
inline constexpr std::uint32_t loss_red = 0xdb1d1d;
inline constexpr std::uint32_t loss_text = 0xffffff;
inline constexpr std::uint32_t not_priced_yellow = 0xffd900;
inline constexpr std::uint32_t below_minimum_amber = 0xffa800;

inline constexpr std::string_view unpriced_sheet_name = "Filas sin precio";
inline constexpr std::string_view unpriced_row_header = "Fila";
inline constexpr std::string_view unpriced_reason_header = "Motivo";

// What both formats hold at most on a sheet, as Excel and LibreOffice open them.
inline constexpr std::uint64_t max_sheet_rows = 1'048'576;  // the header included
inline constexpr std::size_t max_sheet_columns = 16'384;

class WorkbookWriter {
public:
    virtual ~WorkbookWriter() = default;

    // Starts the first sheet, named sheet_name(name), with a header of these columns
    // (at least one, at most max_sheet_columns).
    virtual void begin_sheet(std::string_view name, std::span<const Column> columns) = 0;
    // The next row of the first sheet. Throws once the sheet would pass max_sheet_rows or
    // the row max_sheet_columns.
    virtual void write_row(std::span<const Cell> cells, RowStyle style) = 0;
    // The next line of "Filas sin precio": input_row as the input numbers its rows.
    virtual void write_unpriced(std::uint64_t input_row, std::string_view reason) = 0;
    // Writes the rest and the file. The writer is spent afterwards.
    virtual void finish() = 0;
};

// The name a workbook can hold for the first sheet: the characters neither format allows
// in a sheet name ([ ] * ? : / \) become "_", the name is cut to 31 characters (Excel's
// limit) and an apostrophe at either end is dropped; an empty name, or one that clashes
// with unpriced_sheet_name, becomes "Precios".
// sheet_name("Tarifa 2024/25") == "Tarifa 2024_25"
std::string sheet_name(std::string_view name);


// "no se pudo escribir el libro: " and what: the start of every message.
[[noreturn]] void fail(std::string_view what);
// A failed system call: what, then the reason errno gives, in Spanish where a user meets it.
[[noreturn]] void fail_with_errno(std::string_view what, int error);

// Throws unless fd is open for writing and can seek, as both formats need: a zip is
// finished by going back to each entry's header.
void check_target(int fd);

// Throws unless a row of `cells` cells may be the next row after `rows_written` rows
// (the header counted) of a sheet of `columns` header columns.
void check_room(std::uint64_t rows_written, std::size_t cells);

} // namespace tarvello::workbook
