// Any bytes as a workbook, its first sheet (or, when the last byte is odd, its second) read
// to the end. Besides never crashing, a workbook is either refused with a one-line
// WorkbookError or read as rows numbered 1, 2, 3... whose last cell, if any, has content.

#include "workbook/open_sheet.h"
#include "workbook/workbook_error.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

using namespace tarvello::workbook;

namespace {

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "workbook: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const char> bytes(reinterpret_cast<const char*>(data), size);
    const char* sheet = size > 0 && (data[size - 1] & 1) ? "2" : "";
    try {
        const auto reader = open_sheet_in_memory(bytes, sheet);
        std::vector<Cell> cells;
        std::uint64_t row = 0;
        std::uint64_t expected = 1;
        while (reader->next_row(cells, row)) {
            if (row != expected++)
                fail("a row out of order");
            if (!cells.empty() && cells.back().kind == Cell::Kind::empty)
                fail("a row ending in an empty cell");
        }
    } catch (const WorkbookError& error) {
        if (std::string(error.what()).find('\n') != std::string::npos)
            fail("a workbook error of more than one line");
    }
    return 0;
}
