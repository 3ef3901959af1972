#pragma once

// WorkbookWriter for .xlsx, through libxlsxwriter in its constant-memory mode: each row
// goes to disk as it is written, text as inline strings (no shared-string table in memory).
//
// Where it writes: the whole file open on fd, which must be a regular file open for
// writing (libxlsxwriter writes to a file name and seeks, so it reopens fd through
// /proc/self/fd, truncating it). finish() leaves fd's offset at the end of the workbook.
// fd stays the caller's to close.
//
// Temporary files: libxlsxwriter keeps the sheet's XML on disk until finish(), about 40
// bytes a cell, and at finish() a second copy while it zips it: about 1 GB at the peak
// for 10^6 rows of 13 columns. They go in temp_dir, which the caller chooses: the output's
// folder, which has to have room for the output anyway (a system /tmp may be a small
// memory file system). libxlsxwriter removes each name as soon as it has created the file,
// so nothing is left behind even when the program is killed; the writer closes them on
// every path, error and destruction without finish() included.
//
// Numbers: Debian's libxlsxwriter 1.1.4 prints numbers with "%.16G", so a number of 17
// significant digits comes back to its 16-digit neighbour (0.1 + 0.2, stored as
// 0.30000000000000004, comes back as 0.3); numbers of up to 15 significant digits, every
// typed price and every two-decimal result, come back exact. That printf runs in the C
// locale whatever the program's locale, so a decimal comma never reaches the file.
//
// Limits of the format, each a WorkbookWriteError naming the cell: 32,767 bytes of text
// in a cell, max_sheet_rows and max_sheet_columns.
//
// On a failure libxlsxwriter also prints a line of its own in English on standard error
// ("[ERROR] workbook_close(): ..."), which cannot be turned off; the WorkbookWriteError is
// the one to show. After a failed finish() the writer closes the temporary files that
// libxlsxwriter leaves open, by their names in temp_dir: two workbooks must not be
// finished at the same moment in the same folder.

#include "workbook/workbook_writer.h"

#include <filesystem>
#include <memory>

namespace tarvello::workbook {

class XlsxWriter final : public WorkbookWriter {
public:
    // Throws WorkbookWriteError when fd is not open for writing.
    XlsxWriter(int fd, const std::filesystem::path& temp_dir);
    ~XlsxWriter() override;
    XlsxWriter(const XlsxWriter&) = delete;
    XlsxWriter& operator=(const XlsxWriter&) = delete;

    void begin_sheet(std::string_view name, std::span<const Column> columns) override;
    void write_row(std::span<const Cell> cells, RowStyle style) override;
    void write_unpriced(std::uint64_t input_row, std::string_view reason) override;
    void finish() override;

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace tarvello::workbook
