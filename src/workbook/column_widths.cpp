/*
 * Keeps a running maximum of shown characters per column, starting from the header and its filter
 * button.
 */
#include "workbook/column_widths.h"

#include "workbook/cell_text.h"

#include <algorithm>

namespace tarvello::workbook {

ColumnWidths::ColumnWidths(std::span<const Column> columns)
{
    for (const Column& column : columns) {
        shown_.push_back(column.shown);
        Cell header{Cell::Kind::text, 0, column.header};
        chars_.push_back(shown_chars(header, NumberShown::general) + filter_button_chars);
    }
}

void ColumnWidths::add(std::span<const Cell> cells)
{
    if (!sampling())
        return;
    ++rows_;
    for (std::size_t i = 0; i < std::min(cells.size(), chars_.size()); ++i)
        chars_[i] = std::max(chars_[i], shown_chars(cells[i], shown_[i]));
}

std::size_t ColumnWidths::chars(std::size_t column) const
{
    // One character of margin is added before clamping: a widest of 3 gives 4, raised to 6.
    return std::clamp(chars_[column] + 1, min_chars, max_chars);
}

} // namespace tarvello::workbook
