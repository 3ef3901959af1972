#pragma once

// Numbers in spreadsheet cells. A cell is made into the plain text an entry field accepts
// (surrounding spaces, a currency sign "€", "$" or "EUR" and, in percentage columns, a
// trailing "%" removed; the column's decimal separator made "." and its grouping removed)
// and then read by parse_number's grammar and round2, exactly as the window reads a field.
// The decimal separator is decided per column from its own cells, never from the locale.

#include <optional>
#include <string_view>

namespace tarvello::pricelist {

enum class DecimalSeparator { none, comma, point };

// What one cell says about its column's decimal separator.
enum class DecimalEvidence {
    none,        // no "," or "." ("12", "-3"), or not a number at all
    comma,       // only a decimal comma reads it: "12,5", "0,125", "1234,567", "1.234,56"
    point,       // only a decimal point reads it: "12.5", "1,234.56", "1,000,000"
    two_ways,    // both read it, differently: "1,000", "1.000", "2,500"
};

enum class CellKind { amount, percentage };  // a percentage may end in "%"

// The cell without spaces, currency sign or "%": "  12,50 € " gives "12,50".
// Nothing when what is left is empty.
std::optional<std::string_view> cell_number_text(std::string_view cell, CellKind kind);

// The evidence of an already stripped number text (see cell_number_text).
// decimal_evidence("1.234,56") == DecimalEvidence::comma
DecimalEvidence decimal_evidence(std::string_view number_text);

// Why a cell cannot be read; the value when it can.
enum class CellProblem {
    none,
    empty,          // nothing but spaces (and currency sign)
    unreadable,     // not a number in any reading: "12,5,0", "abc", "1.23.4"; or, in a
                    // column without evidence, one that reads two ways: "1,000"
    contradicts,    // readable only with the other decimal separator than the column's
    // A workbook's cell of another kind than a number or text (record.h's FieldKind):
    date_time,      // a date or time, never taken for its serial day number
    boolean,
    error_cell,     // an error value such as "#DIV/0!"
    uncached_formula,  // a formula saved without its value
    percentage,     // a percentage where an amount is read
};

struct CellValue {
    CellProblem problem = CellProblem::none;
    double value = 0;  // round2 of the number, when problem is none
};

// Reads a cell with its column's separator (none: the column had no evidence, so a cell
// with "," or "." is read by its own unambiguous evidence, and a two-way one is unreadable).
// read_cell("1.000", CellKind::amount, DecimalSeparator::comma).value == 1000
// read_cell("12.5", CellKind::amount, DecimalSeparator::comma).problem == CellProblem::contradicts
// read_cell("1,000", CellKind::amount, DecimalSeparator::none).problem == CellProblem::unreadable
CellValue read_cell(std::string_view cell, CellKind kind, DecimalSeparator column);

// The number a stripped text stands for with the given decimal separator, rounded by
// round2; nothing when it is not one (used by read_cell and to show both readings).
std::optional<double> read_number_text(std::string_view number_text, DecimalSeparator decimal);

} // namespace tarvello::pricelist
