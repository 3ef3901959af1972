#include "listio/workbook_output.h"

#include "listio/cell_fields.h"
#include "pricelist/price_list_writer.h"

#include <charconv>
#include <string>

namespace tarvello {

namespace {

constexpr std::string_view csv_sheet_name = "Precios";
// "Margen de ganancia %" is written as format_shortest writes it (30,0 or 22,22).
constexpr std::size_t shortest_result = 3;

}  // namespace

WorkbookOutput::WorkbookOutput(workbook::WorkbookWriter& writer, const pricelist::ListLayout& layout)
    : writer_(writer), layout_(layout)
{
}

void WorkbookOutput::write_header()
{
    std::vector<workbook::Column> columns;
    columns.reserve(layout_.headers.size() + pricelist::result_headers.size());
    for (const std::string& header : layout_.headers)
        columns.push_back({header, workbook::NumberShown::general});
    for (std::size_t i = 0; i < pricelist::result_headers.size(); ++i)
        columns.push_back({std::string(pricelist::result_headers[i]),
                           i == shortest_result ? workbook::NumberShown::one_decimal
                                                : workbook::NumberShown::two_decimals});
    writer_.begin_sheet(layout_.sheet.empty() ? csv_sheet_name : std::string_view(layout_.sheet), columns);
}

void WorkbookOutput::write_row(const pricelist::Record& record, const pricelist::PricedRow& row)
{
    cells_.clear();
    for (std::size_t i = 0; i < record.size(); ++i)
        cells_.push_back(cell_of_field(record, i));
    workbook::RowStyle style = workbook::RowStyle::plain;
    if (row.status == pricelist::PricedRow::Status::priced) {
        cells_.resize(std::max(cells_.size(), layout_.headers.size()));
        for (const std::string& result : pricelist::result_cells(row, '.')) {
            double value = 0;
            const bool number = !result.empty()
                && std::from_chars(result.data(), result.data() + result.size(), value).ec == std::errc();
            cells_.push_back(number ? workbook::Cell{workbook::Cell::Kind::number, value, {}} : workbook::Cell{});
        }
        if (row.figures.loss)
            style = workbook::RowStyle::loss;
    } else if (row.status == pricelist::PricedRow::Status::not_priced) {
        style = workbook::RowStyle::not_priced;
        writer_.write_unpriced(row.error.line, row.error.message());
    }
    writer_.write_row(cells_, style);
}

}  // namespace tarvello
