#pragma once

// A workbook's sheet as a source of records for the engine: each row one record, its
// cells as fields by append_cell (cell_fields.h), its line the row's number as the
// spreadsheet shows it. Empty rows come as blank records. A failure of the workbook
// (workbook_error.h) is thrown as PriceListError with the same one-line message, as
// every source does for a list it cannot read.

#include "pricelist/record.h"
#include "workbook/sheet_reader.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tarvello {

class SheetRecords final : public pricelist::RecordSource {
public:
    // Opens the sheet `sheet` chooses (workbook/sheet_choice.h; empty: the first) of the
    // workbook at path; throws PriceListError when it cannot. The rows above header_row
    // (as the spreadsheet numbers them; 0 or 1: none) are passed over, so the first record
    // is the header's; a sheet that ends before it throws "la hoja acaba antes de la fila N".
    SheetRecords(const std::string& path, std::string_view sheet, std::uint64_t header_row = 0);
    bool next(pricelist::Record& record) override;
    // Rows read; the total is not known before the end.
    pricelist::SourcePosition position() const override { return {rows_, 0}; }
    const std::string& sheet_name() const { return reader_->sheet_name(); }

private:
    std::unique_ptr<workbook::SheetReader> reader_;
    std::vector<workbook::Cell> cells_;
    std::uint64_t rows_ = 0;
    std::uint64_t header_row_;  // until the header is read
};

}  // namespace tarvello
