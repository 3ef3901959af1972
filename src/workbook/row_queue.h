#pragma once

// Between a sheet's parser and its reader's caller: the parser builds a row cell by cell,
// the caller takes rows in order. Empty rows before a row with content come back as empty
// rows, each costing nothing but a call; empty rows after the last content, and empty cells
// after a row's last content, are never handed over, so a row repeated to the end of the
// sheet or a cell repeated to its last column costs nothing.
//
// Bounds, each a WorkbookError naming where it was passed: rows up to 1,048,576 and columns
// up to 16,384 (XFD), as Calc and Excel have them; a row's text up to 64 MiB; and, for the
// whole sheet, at most 2^28 cells (empty ones between contents included) and 4 GiB of text
// handed over, since repeats let a few bytes of XML stand for many cells.

#include "workbook/cell.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tarvello::workbook {

inline constexpr std::uint64_t max_rows = 1'048'576;
inline constexpr std::uint64_t max_columns = 16'384;

class RowQueue {
public:
    explicit RowQueue(std::string sheet) : sheet_(std::move(sheet)) {}
    const std::string& sheet() const { return sheet_; }

    // Starts row `row` (1-based), which stands for `repeat` equal rows; rows must come in
    // order, and a row with content must fit in max_rows.
    void begin_row(std::uint64_t row, std::uint64_t repeat = 1);
    // Puts `cell` in `column` (1-based) of the current row and the `repeat` - 1 columns after
    // it; columns must come in order. An empty cell only moves the position on.
    void put(std::uint64_t column, Cell cell, std::uint64_t repeat = 1);
    // Ends the current row; returns whether it had content (and so is waiting to be taken).
    bool end_row();

    // Hands over the next row: its cells (up to its last content) and its number. False when
    // no row is waiting.
    bool take(std::vector<Cell>& cells, std::uint64_t& row_number);
    std::uint64_t current_row() const { return row_; }

private:
    void count(const std::vector<Cell>& cells);

    std::string sheet_;
    std::uint64_t row_ = 0;          // the row being built
    std::uint64_t repeat_ = 1;
    std::uint64_t row_bytes_ = 0;
    std::vector<Cell> building_;
    std::vector<Cell> waiting_;      // a row with content, not yet taken
    std::uint64_t waiting_row_ = 0;  // its first number
    std::uint64_t waiting_left_ = 0; // how many times it is still to be handed over
    std::uint64_t next_row_ = 1;     // the next number to hand over
    std::uint64_t cells_handed_ = 0;
    std::uint64_t bytes_handed_ = 0;
};

} // namespace tarvello::workbook
