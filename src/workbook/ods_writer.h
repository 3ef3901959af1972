#pragma once

// WorkbookWriter for .ods (OpenDocument 1.2, as LibreOffice Calc opens it), written by the
// program itself: the XML of the sheets is made row by row and deflated as it goes into an
// unnamed temporary file (DeflatedSpool), and finish() has libzip put the zip together
// around it (ods_zip.h). Memory stays flat: the first rows until the column widths are
// known, and zlib's window.
//
// Where it writes: into the file open on fd from its current offset, which must be a
// regular file open for writing; finish() leaves fd's offset at the end of the workbook.
// fd stays the caller's to close.
//
// Temporary files, in temp_dir (the output's folder is the caller's natural choice): the
// deflated content, about a twentieth of its XML (tens of megabytes for 10^6 rows of 13
// columns), and the XML of "Filas sin precio" as it comes, until finish(). Both are unnamed
// from the start, so nothing of them outlives the writer, whatever way it ends.
//
// A number is stored in office:value in its shortest round-trip form, so it reads back as
// the same double; its text is the form its column shows. The header is bold, frozen by
// settings.xml, and carries a filter (table:database-range); loss rows are red with bold
// white text, unpriced rows yellow, through automatic cell styles.

#include "workbook/workbook_writer.h"

#include <filesystem>
#include <memory>

namespace tarvello::workbook {

class OdsWriter final : public WorkbookWriter {
public:
    // Throws WorkbookWriteError when fd is not open for writing or no temporary file can
    // be made in temp_dir.
    OdsWriter(int fd, const std::filesystem::path& temp_dir);
    ~OdsWriter() override;
    OdsWriter(const OdsWriter&) = delete;
    OdsWriter& operator=(const OdsWriter&) = delete;

    void begin_sheet(std::string_view name, std::span<const Column> columns) override;
    void write_row(std::span<const Cell> cells, RowStyle style) override;
    void write_unpriced(std::uint64_t input_row, std::string_view reason) override;
    void finish() override;

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace tarvello::workbook
