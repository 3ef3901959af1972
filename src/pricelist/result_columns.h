#pragma once

// The result columns of a priced list, the one list that every writer and the window's
// table go through: the seven results of compute_price, then, in a run with commercial
// columns (has_commercial_columns), the figures at the shopper's price and its flag.
// Cells come as numbers with the form they are written in, or as text; formatting is the
// caller's, so a CSV writes text in the list's decimal mark and a workbook real numbers.
//
//   const ResultColumns columns(layout, commercial);
//   columns.headers();                 // "Descuento %" … "Precio final", "PVP" … "Aviso"
//   columns.for_each_cell(row, [&](const ResultCell& cell) { ... });

#include "core/number_text.h"
#include "pricelist/list_layout.h"
#include "pricelist/row_pricing.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tarvello::pricelist {

// Every result header in the order written; none of them is a column role, so a priced
// list reads back the same. The first seven are always written, the rest only in a run
// with commercial columns.
inline constexpr std::array<std::string_view, 15> all_result_headers = {
    "Descuento %", "Ganancia", "Subtotal", "Margen de ganancia %",
    "Margen sobre costo %", "IVA %", "Precio final",
    "PVP", "Base imponible", "Cuota IVA", "Ganancia al PVP",
    "Margen al PVP %", "Comisión para el PVP %", "Coste máximo", "Aviso",
};
inline constexpr std::size_t plain_result_columns = 7;

// One result cell. A number is always finite: a result that is not (a discount of 100
// makes the margins -inf and nan) is no spreadsheet number, so its cell is empty; so are
// all the cells of a row that was not priced, a commission and a highest cost that a
// discount of 100 % leaves without a value, and the flag of a row without one.
struct ResultCell {
    enum class Type : unsigned char { empty, number, text };
    Type type = Type::empty;
    double number = 0;                    // when number
    NumberForm form = NumberForm::fixed2; // when number
    std::string_view text;                // when text: UTF-8 that lives for the program
    // A fixed2 number that is a whole number of cents (the figures at the shopper's price
    // that are given to the cent): number == from_cents(cents), so a writer may write the
    // cents as they are.
    bool whole_cents = false;
    std::int64_t cents = 0;
};

// The cell as CSV text, `decimal_mark` as the decimal separator, appended to out; empty
// cells append nothing, and nothing is allocated beyond out's growth. Numbers are written
// as append_number_in_mark writes them (fixed2 or shortest, the forms a cell has), whole
// cents straight from the integer.
// append_cell_text(out, {ResultCell::Type::number, 30, NumberForm::shortest}, ',') appends "30,0"
void append_cell_text(std::string& out, const ResultCell& cell, char decimal_mark);

// The same text at `out`, which has room for number_chars_capacity bytes, or for the text;
// returns the end.
char* write_cell_text(char* out, const ResultCell& cell, char decimal_mark);

class ResultColumns {
public:
    // The seven results alone.
    ResultColumns() = default;
    ResultColumns(const ListLayout& layout, const CommercialOptions& commercial)
        : commercial_(has_commercial_columns(layout, commercial))
    {
    }

    std::span<const std::string_view> headers() const
    {
        return std::span(all_result_headers).first(size());
    }
    std::size_t size() const { return commercial_ ? all_result_headers.size() : plain_result_columns; }
    bool commercial() const { return commercial_; }

    // Calls each(const ResultCell&) once per header, in order. For cost 100, commission 30,
    // VAT 21, discount 0 and the rule ,99 up: 0.00, 42.857…, 142.857…, 30 (shortest),
    // 72.86, 21.00, 172.857…, then 172.99, 142.97, 30.02, 42.966…, 30.05, 30.05, 100.08, empty.
    template <typename Each>
    void for_each_cell(const PricedRow& row, Each&& each) const;

private:
    bool commercial_ = false;
};

template <typename Each>
void ResultColumns::for_each_cell(const PricedRow& row, Each&& each) const
{
    const bool priced = row.status == PricedRow::Status::priced;
    const auto number = [&](double value, NumberForm form) {
        if (priced && std::isfinite(value))
            each(ResultCell{ResultCell::Type::number, value, form, {}});
        else
            each(ResultCell{});
    };
    const PriceFigures& f = row.figures;
    number(row.inputs.desc, NumberForm::fixed2);
    number(f.earning, NumberForm::fixed2);
    number(f.result, NumberForm::fixed2);
    number(f.margin_earning, NumberForm::shortest);
    number(f.margin_cost, NumberForm::fixed2);
    number(f.gobierno, NumberForm::fixed2);
    number(f.valor_final, NumberForm::fixed2);
    if (!commercial_)
        return;
    if (!priced || !row.commercial) {
        for (std::size_t i = plain_result_columns; i < all_result_headers.size(); ++i)
            each(ResultCell{});
        return;
    }
    const ShopperFigures& s = *row.commercial;
    const double nan = std::nan("");
    const auto cents = [&](std::int64_t value) {
        each(ResultCell{ResultCell::Type::number, from_cents(value), NumberForm::fixed2, {}, true, value});
    };
    // A value round2 gave is the double nearest to its cents / 100; below 10^13 its cents
    // come back exactly from value × 100 (see fixed2_cents). Below zero, where a -0.00
    // keeps its sign, the number is written as it is.
    const auto rounded = [&](double value) {
        if (value >= 0 && value < 1e13 && !std::signbit(value))
            cents(std::llround(value * 100));
        else
            number(value, NumberForm::fixed2);
    };
    cents(s.pvp_cents);
    cents(s.pvp_cents - s.cuota_iva_cents);  // the cents of base_imponible
    cents(s.cuota_iva_cents);
    number(s.ganancia, NumberForm::fixed2);
    rounded(s.margen);
    rounded(s.comision.value_or(nan));
    rounded(s.coste_maximo.value_or(nan));
    if (s.aviso == PriceFlag::none)
        each(ResultCell{});
    else
        each(ResultCell{ResultCell::Type::text, 0, NumberForm::fixed2, flag_words(s.aviso)});
}

} // namespace tarvello::pricelist
