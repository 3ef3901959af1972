#pragma once

// The failures that stop reading a workbook. Every message is Spanish, one line, ready to
// show after the file name, and names where the trouble is as the spreadsheet numbers it:
// "hoja \"Tarifa\", fila 12, columna C: una celda de más de 16 MiB".

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tarvello::workbook {

class WorkbookError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The letters of a 1-based column: column_letters(1) == "A", column_letters(27) == "AA",
// column_letters(16384) == "XFD"; "" for 0.
std::string column_letters(std::uint64_t column);

// A sheet's name between double quotes, its control characters written as \xHH so that the
// message stays one line: quoted_name("Tarifa") == "\"Tarifa\"".
std::string quoted_name(std::string_view name);

// Where a message points: `hoja "Tarifa"`, then ", fila 12" when row is not 0, then
// ", columna C" when column is not 0.
// where("Tarifa", 12, 3) == "hoja \"Tarifa\", fila 12, columna C"
std::string where(std::string_view sheet, std::uint64_t row = 0, std::uint64_t column = 0);

// Appends `more` to a cell's text, refusing a text past 16 MiB (the longest record a CSV list
// may hold) with WorkbookError "<where>: una celda de más de 16 MiB".
inline constexpr std::size_t max_cell_bytes = std::size_t{16} << 20;
void append_cell_text(std::string& text, std::string_view more, std::string_view sheet,
                      std::uint64_t row, std::uint64_t column);

} // namespace tarvello::workbook
