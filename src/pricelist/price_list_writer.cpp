#include "pricelist/price_list_writer.h"

#include "core/number_text.h"
#include "pricelist/price_list_error.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace tarvello::pricelist {

namespace {

// A result as the window shows it, without group separators, with `decimal_mark`;
// nothing for a value that is not finite.
void append_result(std::string& out, double value, bool shortest, char decimal_mark)
{
    if (!std::isfinite(value))
        return;
    std::array<char, number_chars_capacity> buffer;
    char* end = shortest ? write_shortest(buffer.data(), value) : write_fixed2(buffer.data(), value);
    for (char* c = buffer.data(); c != end; ++c)
        out += *c == '.' ? decimal_mark : *c;
}

// The seven results in result_headers' order; `each` is called with an output string
// for the next cell.
template<typename Each>
void for_each_result(const PricedRow& row, char decimal_mark, Each each)
{
    const PriceFigures& f = row.figures;
    const std::array<std::pair<double, bool>, 7> results = {{
        {row.inputs.desc, false},
        {f.earning, false},
        {f.result, false},
        {f.margin_earning, true},
        {f.margin_cost, false},
        {f.gobierno, false},
        {f.valor_final, false},
    }};
    for (const auto& [value, shortest] : results)
        append_result(each(), value, shortest, decimal_mark);
}

} // namespace

std::array<std::string, 7> result_cells(const PricedRow& row, char decimal_mark)
{
    std::array<std::string, 7> cells;
    if (row.status == PricedRow::Status::priced) {
        std::size_t i = 0;
        for_each_result(row, decimal_mark, [&]() -> std::string& { return cells[i++]; });
    }
    return cells;
}

PriceListWriter::PriceListWriter(std::ostream& out, const ListLayout& layout, OutputDialect dialect)
    : out_(out),
      width_(layout.headers.size()),
      delimiter_(dialect == OutputDialect::spreadsheet ? layout.dialect.delimiter : ','),
      decimal_mark_(dialect == OutputDialect::spreadsheet ? layout.decimal_mark : '.'),
      byte_order_mark_(dialect == OutputDialect::spreadsheet),
      headers_(layout.headers)
{
}

void PriceListWriter::write_header()
{
    if (byte_order_mark_)
        out_.write("\xEF\xBB\xBF", 3);
    for (std::size_t i = 0; i < headers_.size(); ++i) {
        if (i > 0)
            line_ += delimiter_;
        write_field(headers_[i]);
    }
    for (const std::string_view header : result_headers) {
        line_ += delimiter_;
        write_field(header);
    }
    end_line();
}

void PriceListWriter::write_row(const Record& record, const PricedRow& row)
{
    const std::size_t fields = std::max(record.size(), width_);
    for (std::size_t i = 0; i < fields; ++i) {
        if (i > 0)
            line_ += delimiter_;
        write_field(i < record.size() ? record.field(i) : std::string_view());
    }
    if (row.status != PricedRow::Status::priced) {
        for (std::size_t i = 0; i < result_headers.size(); ++i)
            line_ += delimiter_;
    } else {
        // Each cell is built apart: with a decimal comma in a ","-delimited list it needs quotes.
        std::array<std::string, 7> cells = result_cells(row, decimal_mark_);
        for (const std::string& cell : cells) {
            line_ += delimiter_;
            write_field(cell);
        }
    }
    end_line();
}

void PriceListWriter::check() const
{
    if (!out_)
        throw PriceListError("no se pudo escribir la lista");
}

void PriceListWriter::write_field(std::string_view field)
{
    if (field.find_first_of(std::string{delimiter_, '"', '\r', '\n'}) == std::string_view::npos) {
        line_ += field;
        return;
    }
    line_ += '"';
    for (const char c : field) {
        if (c == '"')
            line_ += '"';
        line_ += c;
    }
    line_ += '"';
}

void PriceListWriter::end_line()
{
    line_ += "\r\n";
    out_.write(line_.data(), static_cast<std::streamsize>(line_.size()));
    line_.clear();
}

} // namespace tarvello::pricelist
