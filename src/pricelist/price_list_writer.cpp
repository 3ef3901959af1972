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
void append_result(std::string& out, double value, NumberForm form, char decimal_mark)
{
    if (std::isfinite(value))
        append_number_in_mark(out, value, form, decimal_mark);
}

// Calls each(value, form) for the seven results in result_headers' order.
template<typename Each>
void for_each_result(const PricedRow& row, Each each)
{
    const PriceFigures& f = row.figures;
    each(row.inputs.desc, NumberForm::fixed2);
    each(f.earning, NumberForm::fixed2);
    each(f.result, NumberForm::fixed2);
    each(f.margin_earning, NumberForm::shortest);
    each(f.margin_cost, NumberForm::fixed2);
    each(f.gobierno, NumberForm::fixed2);
    each(f.valor_final, NumberForm::fixed2);
}

} // namespace

std::array<std::string, 7> result_cells(const PricedRow& row, char decimal_mark)
{
    std::array<std::string, 7> cells;
    if (row.status == PricedRow::Status::priced) {
        std::size_t i = 0;
        for_each_result(row, [&](double value, NumberForm form) {
            append_result(cells[i++], value, form, decimal_mark);
        });
    }
    return cells;
}

std::string_view shown_field(const Record& record, std::size_t i, char decimal_mark, std::string& scratch)
{
    const FieldKind kind = record.kind(i);
    if ((kind != FieldKind::number && kind != FieldKind::percentage) || decimal_mark == '.')
        return record.field(i);
    scratch.assign(record.field(i));
    std::replace(scratch.begin(), scratch.end(), '.', decimal_mark);
    return scratch;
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
        write_field(i < record.size() ? shown_field(record, i, decimal_mark_, cell_) : std::string_view());
    }
    if (row.status != PricedRow::Status::priced) {
        for (std::size_t i = 0; i < result_headers.size(); ++i)
            line_ += delimiter_;
    } else {
        // A number holds no quote or line break; only a decimal comma in a ","-delimited
        // list needs quotes, so only then is each cell built apart.
        for_each_result(row, [this](double value, NumberForm form) {
            line_ += delimiter_;
            if (decimal_mark_ != delimiter_)
                return append_result(line_, value, form, decimal_mark_);
            cell_.clear();
            append_result(cell_, value, form, decimal_mark_);
            write_field(cell_);
        });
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
    const bool plain = std::none_of(field.begin(), field.end(), [this](char c) {
        return c == delimiter_ || c == '"' || c == '\r' || c == '\n';
    });
    if (plain) {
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
