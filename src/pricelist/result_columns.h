#pragma once

// The result columns of a priced list, the one list that every writer and the window's
// table go through: the seven results of compute_price, then, in a run with commercial
// columns (has_commercial_columns), the figures at the shopper's price and its flag.
// Cells come as numbers with the form they are written in, or as text; formatting is the
// caller's, so a CSV writes text in the list's decimal mark and a workbook real numbers.
//
// A list that carries a set of them already (priced before, by this version or an
// earlier one) is known by previous_results, so that pricing it again writes its results
// anew in their place instead of a second set.
//
// The header needs nothing above the core: the list's layout reads it for the known
// headers, so the cells are laid out by a template over the row (a PricedRow of
// row_pricing.h), and whether a run has the commercial columns is said by the caller
// (has_commercial_columns).
//
//   const ResultColumns columns(has_commercial_columns(layout, commercial));
//   columns.headers();                 // "Descuento %" … "Precio final", "PVP" … "Aviso"
//   columns.for_each_cell(row, [&](const ResultCell& cell) { ... });

#include "core/number_text.h"
#include "core/price_ending.h"
#include "core/pricing.h"
#include "core/shopper_price.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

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

// The headers of the seven results of compute_price, written in every run.
inline constexpr std::span<const std::string_view, plain_result_columns> result_headers =
    std::span(all_result_headers).first<plain_result_columns>();

// Every set of result headers the engine writes or has written, longest first, so that a
// longer set that ends like a shorter one is taken whole: the seven with the commercial
// columns, then the seven alone.
inline constexpr std::array<std::span<const std::string_view>, 2> known_result_sets = {{
    all_result_headers,
    result_headers,
}};

// How many of the header's last columns are a known set of result headers: the set's exact
// headers, in its order, as the last columns of the header, after at least one column of
// the list's own. 0 when the header ends otherwise, with a part of a set included.
// previous_results({"coste", "Descuento %", …, "Precio final"}) == 7
// previous_results({"coste", "Descuento %", …, "Precio final", "PVP", …, "Aviso"}) == 15
std::size_t previous_results(const std::vector<std::string>& headers);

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
    // The seven results, then the commercial columns when `commercial`.
    explicit ResultColumns(bool commercial)
        : commercial_(commercial)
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
    // Row: a PricedRow.
    template <typename Row, typename Each>
    void for_each_cell(const Row& row, Each&& each) const;

private:
    bool commercial_ = false;
};

template <typename Row, typename Each>
void ResultColumns::for_each_cell(const Row& row, Each&& each) const
{
    const bool priced = row.status == Row::Status::priced;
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
