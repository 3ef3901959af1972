// The program's own workbook readers (src/workbook) on the first sheet, every row taken and
// nothing priced: what the floor in workbook_floor.cpp is compared with before pricing is added.
// Usage: tarvello_workbook_read WORKBOOK   (prints the cells and bytes of text read)

#include "workbook/open_sheet.h"
#include "workbook/workbook_error.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: tarvello_workbook_read WORKBOOK\n");
        return 2;
    }
    try {
        const auto reader = tarvello::workbook::open_sheet(argv[1]);
        std::vector<tarvello::workbook::Cell> cells;
        std::uint64_t row = 0;
        unsigned long long count = 0, bytes = 0;
        while (reader->next_row(cells, row)) {
            count += cells.size();
            for (const auto& cell : cells)
                bytes += cell.text.size();
        }
        std::printf("%llu cells, %llu bytes\n", count, bytes);
    } catch (const tarvello::workbook::WorkbookError& error) {
        std::fprintf(stderr, "%s: %s\n", argv[1], error.what());
        return 2;
    }
    return 0;
}
