/*
 * Turns records and their pricing into delimited text lines. Each line is gathered in line_, whose
 * first used_ bytes are in use, and reaches the stream in one write from end_line, which empties
 * it for the next. Text goes through write_field for quoting, while most numbers are formatted
 * straight into the line. Stream failures are not noticed on the way: the caller has to ask
 * check().
 */
#include "pricelist/price_list_writer.h"

#include "core/number_text.h"
#include "pricelist/csv_record.h"
#include "pricelist/price_list_error.h"

#include <algorithm>
#include <utility>

namespace tarvello::pricelist {

std::array<std::string, 7> result_cells(const PricedRow& row, char decimal_mark)
{
    std::array<std::string, 7> cells;
    std::size_t i = 0;
    ResultColumns().for_each_cell(row, [&](const ResultCell& cell) {
        append_cell_text(cells[i++], cell, decimal_mark);
    });
    return cells;
}

// The view points into the record or into scratch, so it must be used before either changes; a
// second call with the same scratch overwrites the first result.
std::string_view shown_field(const Record& record, std::size_t i, char decimal_mark, std::string& scratch)
{
    const FieldKind kind = record.kind(i);
    if ((kind != FieldKind::number && kind != FieldKind::percentage) || decimal_mark == '.')
        return record.field(i);
    scratch.assign(record.field(i));
    std::replace(scratch.begin(), scratch.end(), '.', decimal_mark);
    return scratch;
}

// The layout's banner and headers are copied, but the stream is held by reference and must outlive
// the writer. quoting_ is built from delimiter_, so delimiter_ must stay declared before it.
PriceListWriter::PriceListWriter(std::ostream& out, const ListLayout& layout, OutputDialect dialect,
                                 const CommercialOptions& commercial)
    : out_(out),
      width_(layout.headers.size()),
      previous_results_(layout.previous_results),
      delimiter_(dialect == OutputDialect::spreadsheet ? layout.dialect.delimiter : ','),
      quoting_(delimiter_),
      decimal_mark_(dialect == OutputDialect::spreadsheet ? layout.decimal_mark : '.'),
      byte_order_mark_(dialect == OutputDialect::spreadsheet),
      banner_(layout.banner),
      headers_(layout.headers),
      columns_(has_commercial_columns(layout, commercial))
{
}

void PriceListWriter::write_header()
{
    if (byte_order_mark_)
        out_.write("\xEF\xBB\xBF", 3);
    for (const std::string& line : banner_) {
        // Not write_field: quoting would alter a banner line that holds the delimiter.
        put(line);
        end_line();
    }
    for (std::size_t i = 0; i < headers_.size(); ++i) {
        if (i > 0)
            put(delimiter_);
        write_field(headers_[i]);
    }
    for (const std::string_view header : columns_.headers()) {
        put(delimiter_);
        write_field(header);
    }
    end_line();
}

void PriceListWriter::write_row(const Record& record, const PricedRow& row)
{
    // The list's own fields, then any past the header and an earlier pricing's results
    // (a row error, but nothing is lost), never those results.
    for (std::size_t i = 0; i < width_; ++i) {
        if (i > 0)
            put(delimiter_);
        write_field(i < record.size() ? shown_field(record, i, decimal_mark_, cell_) : std::string_view());
    }
    // With a width of 5 and 7 previous results, a record of 13 fields has 0 to 4 written above, 5
    // to 11 skipped and 12 written here.
    for (std::size_t i = width_ + previous_results_; i < record.size(); ++i) {
        put(delimiter_);
        write_field(shown_field(record, i, decimal_mark_, cell_));
    }
    // A number holds no quote or line break; only a decimal comma in a ","-delimited list
    // needs quotes, so only then, and for text, is a cell built apart.
    columns_.for_each_cell(row, [this](const ResultCell& cell) {
        put(delimiter_);
        if (cell.type == ResultCell::Type::number && decimal_mark_ != delimiter_) {
            // room may move line_, so the pointer is good only until the next call that grows it.
            // The full capacity is reserved, but used_ advances by what was written: 6 for
            // "142,86".
            char* at = room(number_chars_capacity);
            used_ += static_cast<std::size_t>(write_cell_text(at, cell, decimal_mark_) - at);
            return;
        }
        // The delimiter is already out, so an empty cell still keeps its column.
        if (cell.type == ResultCell::Type::empty)
            return;
        cell_.clear();
        append_cell_text(cell_, cell, decimal_mark_);
        write_field(cell_);
    });
    end_line();
}

void PriceListWriter::check() const
{
    // A stream's failed state stays set, so one check covers the writes before it. An error in
    // data still buffered shows only after flush().
    if (!out_)
        throw PriceListError("no se pudo escribir la lista");
}

void PriceListWriter::write_field(std::string_view field)
{
    if (!quoting_.needs_quotes(field)) {
        put(field);
        return;
    }
    put('"');
    for (const char c : field) {
        // A quote inside a quoted field is doubled: 5" becomes "5""".
        if (c == '"')
            put('"');
        put(c);
    }
    put('"');
}

void PriceListWriter::end_line()
{
    put("\r\n");
    out_.write(line_.data(), static_cast<std::streamsize>(used_));
    used_ = 0;
}

void PriceListWriter::grow(std::size_t n)
{
    // Doubling keeps reallocations rare; used_ + n covers an empty line_ and a field longer than
    // the doubled size. With size 100, used_ 90 and n 300, the new size is 390.
    line_.resize(std::max(2 * line_.size(), used_ + n));
}

void PriceListWriter::put(std::string_view text)
{
    // text must not point into line_, which room may reallocate before the copy.
    std::copy(text.begin(), text.end(), room(text.size()));
    used_ += text.size();
}

} // namespace tarvello::pricelist
