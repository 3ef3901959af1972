#pragma once

// Writing a priced list: every input field as read, then seven result columns. The output
// is deterministic, so the command line and the window's "Guardar como…" write the same
// bytes for the same list and percentages.
//
// Result cells hold the numbers the window shows, without group separators and in the
// output's decimal separator: two decimals rounded as format_fixed2, except "Margen de
// ganancia %", which is format_shortest's form (30,0 or 22,22). A result that is not finite
// (a discount of 100 makes the margins -inf and nan) is no spreadsheet number, so its cell
// is left empty; so are all seven cells of a row that was not priced.

#include "pricelist/list_layout.h"
#include "pricelist/record.h"
#include "pricelist/row_pricing.h"
#include "pricelist/row_writer.h"

#include <array>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace tarvello::pricelist {

enum class OutputDialect {
    spreadsheet,  // the input's delimiter and decimal separator, UTF-8 with BOM, CRLF
    rfc4180,      // ",", decimal point, UTF-8 without BOM, CRLF
};

// The headers of the result columns, in the order written. None of them is a column role.
inline constexpr std::array<std::string_view, 7> result_headers = {
    "Descuento %", "Ganancia", "Subtotal", "Margen de ganancia %",
    "Margen sobre costo %", "IVA %", "Precio final",
};

// The seven result cells of a row, in result_headers' order, with `decimal_mark` as the
// decimal separator; all empty when the row was not priced.
// For cost 100, commission 30, VAT 21, discount 0 and ',':
// "0,00", "42,86", "142,86", "30,0", "72,86", "21,00", "172,86"
std::array<std::string, 7> result_cells(const PricedRow& row, char decimal_mark);

// A field as a priced list shows it, in its CSV output and in the window: a workbook's
// number or percentage field with decimal_mark in place of its point, made in scratch
// ("12.5" as "12,5" for ','), any other field as it was read.
std::string_view shown_field(const Record& record, std::size_t i, char decimal_mark, std::string& scratch);

// Fields are quoted only when they hold the delimiter, a quote, CR or LF. A "sep=" line is
// not written back: Excel ignores the byte-order mark of a file that has one. A workbook's
// number field is written in the output's decimal separator ("12.5" as 12,5), its other
// fields as their text.
class PriceListWriter final : public RowWriter {
public:
    PriceListWriter(std::ostream& out, const ListLayout& layout, OutputDialect dialect);

    // The byte-order mark (spreadsheet dialect) and the header line.
    void write_header() override;
    // One record: its fields (a short record is filled up to the header's width with empty
    // fields), then its result cells.
    void write_row(const Record& record, const PricedRow& row) override;
    // Hands what the stream buffers on to its file.
    void flush() override { out_.flush(); }
    // Throws PriceListError ("no se pudo escribir la lista") once the stream has failed.
    void check() const override;

private:
    // Appends one field, quoted when it must be, to the line being built.
    void write_field(std::string_view field);
    void end_line();

    std::ostream& out_;
    std::size_t width_;
    char delimiter_;
    char decimal_mark_;
    bool byte_order_mark_;
    std::vector<std::string> headers_;
    std::string line_;  // the line being built, written in one piece
    std::string cell_;  // the result cell being built
};

} // namespace tarvello::pricelist
