#pragma once

// Writing a priced list: every input field as read, then the result columns
// (result_columns.h): seven, and eight more in a run with commercial columns; a list that
// carried a set of result columns already gets this run's set anew in their place. The output
// is deterministic, so the command line and the window's "Guardar como…" write the same
// bytes for the same list, percentages and commercial options.
//
// Result cells hold the numbers the window shows, without group separators and in the
// output's decimal separator: two decimals rounded as format_fixed2, except "Margen de
// ganancia %", which is format_shortest's form (30,0 or 22,22). Empty cells as
// ResultColumns says (a result that is not finite, a row that was not priced).

#include "pricelist/csv_record.h"
#include "pricelist/list_layout.h"
#include "pricelist/record.h"
#include "pricelist/result_columns.h"
#include "pricelist/row_pricing.h"
#include "pricelist/row_writer.h"

#include <array>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tarvello::pricelist {

enum class OutputDialect {
    spreadsheet,  // the input's delimiter and decimal separator, UTF-8 with BOM, CRLF
    rfc4180,      // ",", decimal point, UTF-8 without BOM, CRLF
};

// The seven result cells of a row as text, in result_headers' order, with `decimal_mark` as
// the decimal separator; all empty when the row was not priced.
// For cost 100, commission 30, VAT 21, discount 0 and ',':
// "0,00", "42,86", "142,86", "30,0", "72,86", "21,00", "172,86"
std::array<std::string, 7> result_cells(const PricedRow& row, char decimal_mark);

// A field as a priced list shows it, in its CSV output and in the window: a workbook's
// number or percentage field with decimal_mark in place of its point, made in scratch
// ("12.5" as "12,5" for ','), any other field as it was read.
std::string_view shown_field(const Record& record, std::size_t i, char decimal_mark, std::string& scratch);

// Fields are quoted only when they hold the delimiter, a quote, CR or LF. A "sep=" line is
// not written back: Excel ignores the byte-order mark of a file that has one. The banner's
// lines are, as they are, each ended like every other line. A workbook's number field is
// written in the output's decimal separator ("12.5" as 12,5), its other fields as their text.
class PriceListWriter final : public RowWriter {
public:
    // The result columns are those of `commercial` for this layout (ResultColumns).
    PriceListWriter(std::ostream& out, const ListLayout& layout, OutputDialect dialect,
                    const CommercialOptions& commercial);

    // The byte-order mark (spreadsheet dialect), the banner's lines and the header line.
    void write_header() override;
    // One record: its fields (a short record is filled up to the header's width with empty
    // fields) without the results of an earlier pricing, then its result cells.
    void write_row(const Record& record, const PricedRow& row) override;
    // Hands what the stream buffers on to its file.
    void flush() override { out_.flush(); }
    // Throws PriceListError ("no se pudo escribir la lista") once the stream has failed.
    void check() const override;

private:
    // Appends one field, quoted when it must be, to the line being built.
    void write_field(std::string_view field);
    void end_line();
    // Room for n more bytes at the end of the line, where they are written directly.
    char* room(std::size_t n)
    {
        if (line_.size() - used_ < n)
            grow(n);
        return line_.data() + used_;
    }
    void grow(std::size_t n);
    void put(char c) { *room(1) = c; ++used_; }
    void put(std::string_view text);

    std::ostream& out_;
    std::size_t width_;
    std::size_t previous_results_;
    char delimiter_;
    QuoteRule quoting_;
    char decimal_mark_;
    bool byte_order_mark_;
    std::vector<std::string> banner_;
    std::vector<std::string> headers_;
    ResultColumns columns_;
    std::string line_;      // the line being built, written in one piece: its first used_
    std::size_t used_ = 0;  // bytes; the rest is room, so numbers are written in place
    std::string cell_;  // the result cell being built
};

} // namespace tarvello::pricelist
