/*
 * Holds the checks and messages that workbook writers can share: cleaning a sheet name, testing
 * the target descriptor and refusing rows that exceed the sheet. Failures leave through fail() as
 * WorkbookWriteError.
 */
#include "workbook/workbook_writer.h"

#include "files/error_text.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace tarvello::workbook {

namespace {

constexpr std::size_t most_sheet_name_chars = 31;
constexpr std::string_view default_sheet_name = "Precios";

bool continuation_byte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

} // namespace

std::string sheet_name(std::string_view name)
{
    std::string clean;
    std::size_t chars = 0;
    for (const char c : name) {
        // Counts characters by their first UTF-8 byte, stopping at the start of the 32nd, so the
        // 31st keeps all its bytes.
        if (!continuation_byte(c) && ++chars > most_sheet_name_chars)
            break;
        clean += std::string_view("[]*?:/\\").find(c) == std::string_view::npos ? c : '_';
    }
    // Trimmed after the cut, which may itself leave an apostrophe at the end.
    while (!clean.empty() && clean.back() == '\'')
        clean.pop_back();
    while (!clean.empty() && clean.front() == '\'')
        clean.erase(0, 1);
    if (clean.empty() || clean == unpriced_sheet_name)
        return std::string(default_sheet_name);
    return clean;
}

void fail(std::string_view what)
{
    throw WorkbookWriteError("no se pudo escribir el libro: " + std::string(what));
}

void fail_with_errno(std::string_view what, int error)
{
    fail(std::string(what) + ": " + error_text(error));
}

void check_target(int fd)
{
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0)
        fail_with_errno("el fichero de destino", errno);
    // The access mode is a field to mask out, as O_RDONLY is zero and cannot be tested as a bit.
    if ((flags & O_ACCMODE) == O_RDONLY)
        fail_with_errno("el fichero de destino", EBADF);
    // Moving by 0 changes nothing but fails on a pipe.
    if (::lseek(fd, 0, SEEK_CUR) < 0)
        fail_with_errno("el fichero de destino", errno);
}

void check_room(std::uint64_t rows_written, std::size_t cells)
{
    // The header is counted, so 1,048,575 rows of the list fit below it.
    if (rows_written >= max_sheet_rows)
        fail("la lista pasa de 1.048.575 filas, lo más que cabe en una hoja con su cabecera");
    if (cells > max_sheet_columns)
        fail("la fila " + std::to_string(rows_written + 1)
             + " pasa de 16.384 columnas, lo más que cabe en una hoja");
}

} // namespace tarvello::workbook
