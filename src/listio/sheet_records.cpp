#include "listio/sheet_records.h"

#include "listio/cell_fields.h"
#include "pricelist/price_list_error.h"
#include "workbook/open_sheet.h"
#include "workbook/workbook_error.h"

namespace tarvello {

SheetRecords::SheetRecords(const std::string& path, std::string_view sheet)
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
        if (!reader_->next_row(cells_, row))
            return false;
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
