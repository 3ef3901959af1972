#include "listio/workbook_output.h"

#include "listio/cell_fields.h"
#include "core/number_text.h"
#include "pricelist/record_blocks.h"
#include "pricelist/result_columns.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string>

namespace tarvello {

namespace {

constexpr std::string_view csv_sheet_name = "Precios";
// "Margen de ganancia %" is written as format_shortest writes it (30,0 or 22,22).
constexpr std::size_t shortest_result = 3;

// A result cell as the workbook holds it: a number as the value its text shows (42.857…
// as 42.86, the window's figure), the flag as text.
workbook::Cell workbook_cell(const pricelist::ResultCell& cell)
{
    switch (cell.type) {
    case pricelist::ResultCell::Type::empty:
        return {};
    case pricelist::ResultCell::Type::text:
        return {workbook::Cell::Kind::text, 0, std::string(cell.text)};
    case pricelist::ResultCell::Type::number:
        break;
    }
    std::array<char, number_chars_capacity> text{};
    const char* end = pricelist::write_cell_text(text.data(), cell, '.');
    double value = 0;
    if (std::from_chars(text.data(), end, value).ec != std::errc())
        return {};
    return {workbook::Cell::Kind::number, value, {}};
}

}  // namespace

WorkbookOutput::WorkbookOutput(workbook::WorkbookWriter& writer, const pricelist::ListLayout& layout,
                               const pricelist::CommercialOptions& commercial)
    : writer_(writer), layout_(layout), columns_(pricelist::has_commercial_columns(layout, commercial))
{
}

void WorkbookOutput::write_header()
{
    std::vector<workbook::Column> columns;
    const std::span<const std::string_view> results = columns_.headers();
    columns.reserve(layout_.headers.size() + results.size());
    for (const std::string& header : layout_.headers)
        columns.push_back({header, workbook::NumberShown::general});
    for (std::size_t i = 0; i < results.size(); ++i)
        columns.push_back({std::string(results[i]), i == shortest_result ? workbook::NumberShown::one_decimal
                                                                         : workbook::NumberShown::two_decimals});
    writer_.begin_sheet(layout_.sheet.empty() ? csv_sheet_name : std::string_view(layout_.sheet), columns);
}

void WorkbookOutput::write_row(const pricelist::Record& record, const pricelist::PricedRow& row)
{
    cells_.clear();
    // The list's own fields, then any past the header and an earlier pricing's results, as
    // the CSV writer does.
    const std::size_t width = layout_.headers.size();
    for (std::size_t i = 0; i < std::min(record.size(), width); ++i)
        cells_.push_back(cell_of_field(record, i));
    for (std::size_t i = width + layout_.previous_results; i < record.size(); ++i)
        cells_.push_back(cell_of_field(record, i));
    workbook::RowStyle style = workbook::RowStyle::plain;
    if (row.status == pricelist::PricedRow::Status::priced) {
        cells_.resize(std::max(cells_.size(), width));
        columns_.for_each_cell(row, [this](const pricelist::ResultCell& cell) {
            cells_.push_back(workbook_cell(cell));
        });
        // As the window marks it: a loss at the shopper's price is a loss too.
        if (const pricelist::RowMark mark = pricelist::mark_of(row); mark == pricelist::RowMark::at_a_loss)
            style = workbook::RowStyle::loss;
        else if (mark == pricelist::RowMark::below_minimum)
            style = workbook::RowStyle::below_minimum;
    } else if (row.status == pricelist::PricedRow::Status::not_priced) {
        style = workbook::RowStyle::not_priced;
        writer_.write_unpriced(row.error.line, row.error.message());
    }
    writer_.write_row(cells_, style);
}

}  // namespace tarvello
