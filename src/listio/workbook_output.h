#pragma once

// A priced list written as a workbook (workbook/workbook_writer.h), for the row loop: the
// input's header and cells as they were (cell_of_field, cell_fields.h: numbers as numbers,
// text as text so "007" stays "007"; an earlier pricing's results left out), then the
// result columns of this run (pricelist/result_columns.h, the commercial ones when asked
// for) as numbers, the values the window shows (each cell's text read back exactly), shown
// with two decimals ("Margen de ganancia %" with at least one), and the Aviso as text. A
// row at a loss, at the shopper's price too (mark_of, record_blocks.h), is styled
// RowStyle::loss; one not priced RowStyle::not_priced, and its line and reason go to
// "Filas sin precio". The sheet takes the name of the input's sheet (ListLayout::sheet),
// or "Precios" for a CSV list.

#include "pricelist/list_layout.h"
#include "pricelist/result_columns.h"
#include "pricelist/row_pricing.h"
#include "pricelist/row_writer.h"
#include "workbook/cell.h"
#include "workbook/workbook_writer.h"

#include <vector>

namespace tarvello {

class WorkbookOutput final : public pricelist::RowWriter {
public:
    // Both must outlive the output; the result columns are those of `commercial` for this
    // layout.
    WorkbookOutput(workbook::WorkbookWriter& writer, const pricelist::ListLayout& layout,
                   const pricelist::CommercialOptions& commercial);

    void write_header() override;
    void write_row(const pricelist::Record& record, const pricelist::PricedRow& row) override;
    // The writer keeps what it needs until finish(); a failure throws at once.
    void flush() override {}
    void check() const override {}
    // Writes the rest of the workbook (WorkbookWriter::finish).
    void finish() { writer_.finish(); }

private:
    workbook::WorkbookWriter& writer_;
    const pricelist::ListLayout& layout_;
    pricelist::ResultColumns columns_;
    std::vector<workbook::Cell> cells_;  // the row being written
};

}  // namespace tarvello
