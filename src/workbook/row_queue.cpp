/*
 * Builds one row in building_ and swaps it into waiting_ when it ends with content. The caller
 * must then take rows until take() returns false before another row with content ends. Limits on
 * position and row text are checked while building, those on the whole sheet as rows are handed
 * over.
 */
#include "workbook/row_queue.h"

#include "workbook/workbook_error.h"

#include <stdexcept>

namespace tarvello::workbook {

namespace {

constexpr std::uint64_t max_row_bytes = std::uint64_t{64} << 20;
constexpr std::uint64_t max_sheet_cells = std::uint64_t{1} << 28;
constexpr std::uint64_t max_sheet_bytes = std::uint64_t{4} << 30;

} // namespace

void RowQueue::begin_row(std::uint64_t row, std::uint64_t repeat)
{
    if (row <= row_ && row_ != 0)
        throw WorkbookError(where(sheet_, row) + ": la fila viene después de la fila " + std::to_string(row_));
    row_ = row;
    repeat_ = repeat;
    row_bytes_ = 0;
    building_.clear();
}

void RowQueue::put(std::uint64_t column, Cell cell, std::uint64_t repeat)
{
    // building_.size() is the last column filled, gaps included. Empty cells do not extend it.
    if (column <= building_.size())
        throw WorkbookError(where(sheet_, row_, column) + ": la celda viene después de la columna " +
                            column_letters(building_.size()));
    if (cell.kind == Cell::Kind::empty)
        return;
    if (row_ > max_rows || row_ - 1 + repeat_ > max_rows)
        throw WorkbookError(where(sheet_, row_) + ": la hoja pasa de su última fila, la " + std::to_string(max_rows));
    if (column > max_columns || column - 1 + repeat > max_columns)
        throw WorkbookError(where(sheet_, row_) + ": la fila pasa de su última columna, la " +
                            column_letters(max_columns));
    // Repeats are counted before any copy is made: 1 MiB of text repeated 65 times is refused
    // without being expanded.
    row_bytes_ += cell.text.size() * repeat;
    if (row_bytes_ > max_row_bytes)
        throw WorkbookError(where(sheet_, row_) + ": una fila de más de 64 MiB");
    // Fills skipped columns with default cells: column 4 after column 1 grows the row to 3, and
    // the new cell lands at index 3.
    building_.resize(column - 1);
    if (repeat == 1)
        building_.push_back(std::move(cell));
    else
        building_.insert(building_.end(), repeat, cell);
}

bool RowQueue::end_row()
{
    if (building_.empty())
        return false;
    if (waiting_left_ != 0)
        throw std::logic_error("RowQueue: a row ended before the last one was taken");
    building_.swap(waiting_);
    waiting_row_ = row_;
    waiting_left_ = repeat_;
    return true;
}

void RowQueue::count(const std::vector<Cell>& cells)
{
    cells_handed_ += cells.size();
    for (const Cell& cell : cells)
        bytes_handed_ += cell.text.size();
    if (cells_handed_ > max_sheet_cells || bytes_handed_ > max_sheet_bytes)
        throw WorkbookError(where(sheet_, next_row_) +
                            ": la hoja da más de 268.435.456 celdas o 4 GiB de texto; no se lee una hoja tan grande");
}

bool RowQueue::take(std::vector<Cell>& cells, std::uint64_t& row_number)
{
    if (waiting_left_ == 0)
        return false;
    row_number = next_row_++;
    // After row 1, a waiting row 4 with repeat 2 gives empty rows 2 and 3, then its cells as rows
    // 4 and 5.
    if (row_number < waiting_row_) {
        cells.clear();
        return true;
    }
    // Earlier repeats need a copy; the last one can give its cells away.
    if (--waiting_left_ == 0)
        cells.swap(waiting_);
    else
        cells = waiting_;
    count(cells);
    return true;
}

} // namespace tarvello::workbook
