/*
 * Builds the pieces of error messages that locate a problem in a workbook, and applies the cell
 * size limit that uses them.
 */
#include "workbook/workbook_error.h"

namespace tarvello::workbook {

std::string column_letters(std::uint64_t column)
{
    std::string letters;
    while (column > 0) {
        // Letters have no zero digit, hence the decrement on each turn: 28 becomes 27, giving B
        // and leaving 1, which becomes 0 and gives A, so "AB".
        --column;
        letters.insert(letters.begin(), static_cast<char>('A' + column % 26));
        column /= 26;
    }
    return letters;
}

std::string quoted_name(std::string_view name)
{
    std::string text = "\"";
    for (const char c : name) {
        // Unsigned, so that UTF-8 bytes from 0x80 up do not compare as below 0x20.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            static constexpr char hex[] = "0123456789ABCDEF";
            text += "\\x";
            text += hex[byte >> 4];
            text += hex[byte & 0xF];
        } else {
            text += c;
        }
    }
    return text + '"';
}

std::string where(std::string_view sheet, std::uint64_t row, std::uint64_t column)
{
    std::string text = "hoja " + quoted_name(sheet);
    if (row != 0)
        text += ", fila " + std::to_string(row);
    if (column != 0)
        text += ", columna " + column_letters(column);
    return text;
}

void append_cell_text(std::string& text, std::string_view more, std::string_view sheet,
                      std::uint64_t row, std::uint64_t column)
{
    // Subtracting avoids an overflowing sum, but requires text to be within the limit already.
    if (more.size() > max_cell_bytes - text.size())
        throw WorkbookError(where(sheet, row, column) + ": una celda de más de 16 MiB");
    text.append(more);
}

} // namespace tarvello::workbook
