/*
 * Pulls rows from a workbook's sheet and hands each on as a record, passing over those above the
 * header on the first call.
 */
#include "listio/sheet_records.h"

#include "listio/cell_fields.h"
#include "pricelist/price_list_error.h"
#include "workbook/open_sheet.h"
#include "workbook/workbook_error.h"

#include <string>

namespace tarvello {

SheetRecords::SheetRecords(const std::string& path, std::string_view sheet, std::uint64_t header_row)
    : header_row_(header_row)
{
    try {
        reader_ = workbook::open_sheet(path, sheet);
    } catch (const workbook::WorkbookError& error) {
        throw pricelist::PriceListError(error.what());
    }
}

bool SheetRecords::next(pricelist::Record& record)
{
    record.clear();
    std::uint64_t row = 0;
    try {
        do {
            // The continue jumps to the loop's condition, which reads on while the row is above
            // the header; what follows runs only when the sheet has ended.
            if (reader_->next_row(cells_, row))
                continue;
            if (header_row_ > 1)
                throw pricelist::PriceListError("la hoja acaba antes de la fila " + std::to_string(header_row_));
            return false;
        } while (row < header_row_);
        // Cleared once the header is reached, so the sheet's end is from then on the end of the
        // list and not an error.
        header_row_ = 0;
    } catch (const workbook::WorkbookError& error) {
        throw pricelist::PriceListError(error.what());
    }
    ++rows_;
    record.line = row;
    for (const workbook::Cell& cell : cells_)
        append_cell(record, cell);
    return true;
}

}  // namespace tarvello
