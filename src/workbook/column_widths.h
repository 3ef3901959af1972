#pragma once

// Column widths for a sheet written as a stream: the widest of the header and the first
// sample_rows rows in each column, in characters, between min_chars and max_chars so an
// empty column can still be read and one long note does not push the rest off screen.
// ColumnWidths widths(columns); widths.add(row)...; widths.chars(0) == 12 for a column
// whose longest cell is "Precio final".

#include "workbook/cell.h"
#include "workbook/workbook_writer.h"

#include <cstddef>
#include <span>
#include <vector>

namespace tarvello::workbook {

class ColumnWidths {
public:
    static constexpr std::size_t sample_rows = 200;
    static constexpr std::size_t min_chars = 6;
    static constexpr std::size_t max_chars = 60;
    // Room for the header's filter button, in characters.
    static constexpr std::size_t filter_button_chars = 2;

    explicit ColumnWidths(std::span<const Column> columns);

    // Measures a row while fewer than sample_rows have been added; cells past the header
    // are not measured.
    void add(std::span<const Cell> cells);
    bool sampling() const { return rows_ < sample_rows; }

    std::size_t count() const { return chars_.size(); }
    std::size_t chars(std::size_t column) const;

private:
    std::vector<NumberShown> shown_;
    std::vector<std::size_t> chars_;
    std::size_t rows_ = 0;
};

} // namespace tarvello::workbook
