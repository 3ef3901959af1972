/*
 * Prices one record of a list, or says in Spanish why it cannot be priced. price_record checks the
 * record's shape, reads the cost and the three percentages, tests the gates, computes the seven
 * results and, in a run with commercial columns, adds the figures at the shopper's price; the
 * first failure ends the row. check_defaults puts the defaults through the same gates and wording
 * without any row, and throws instead.
 */
#include "pricelist/row_pricing.h"

#include "core/number_text.h"
#include "pricelist/field_number.h"
#include "pricelist/price_list_error.h"

#include <array>

namespace tarvello::pricelist {

namespace {

// One of the three percentages: its column, its default and how messages name it.
struct Percentage {
    std::optional<std::size_t> column;
    // With a column, the fallback serves only its empty cells; without one, it serves every row.
    std::optional<double> fallback;
    const char* name;      // "la comisión"
    const char* a_name;    // "una comisión"
    bool set_aside;        // its column was set aside by a choice of none
};

// The order here is also that of roles.set_aside, percentage_index, RoundedDefaults::rounded and
// the percentages in PriceInputs, so it can only change in all of them together.
std::array<Percentage, 3> percentages(const ListLayout& layout, const DefaultPercentages& defaults)
{
    return {{
        {layout.roles.comision, defaults.comision, "la comisión", "una comisión", layout.roles.set_aside[0]},
        {layout.roles.iva, defaults.iva, "el IVA", "un IVA", layout.roles.set_aside[1]},
        {layout.roles.descuento, defaults.descuento, "el descuento", "un descuento",
         layout.roles.set_aside[2]},
    }};
}

// The percentage a gate tests, in percentages()' order; nothing for the cost's gate.
std::optional<std::size_t> percentage_index(PriceGate gate)
{
    switch (gate) {
    case PriceGate::comision:
        return 0;
    case PriceGate::impuesto:
        return 1;
    case PriceGate::descuento:
        return 2;
    // passed gives nothing as well, so price_record has to rule it out before it takes nothing to
    // mean the cost.
    case PriceGate::costo:
    case PriceGate::passed:
        break;
    }
    return std::nullopt;
}

// Why a value fails its gate: "\"120\" está fuera de 0 a 99".
std::string gate_reason(PriceGate gate, const std::string& value)
{
    // `value` is a ready phrase, either a quoted cell or a default with its name, so both kinds of
    // message share these endings.
    switch (gate) {
    case PriceGate::costo:
        return value + " no es mayor que cero";
    case PriceGate::comision:
        return value + " está fuera de 0 a 99";
    case PriceGate::impuesto:
    case PriceGate::descuento:
        return value + " es negativo";
    case PriceGate::passed:
        break;
    }
    return {};
}

// "falta el IVA: la lista no tiene su columna y no se dio un IVA por defecto", or "falta el
// IVA: no se toma de ninguna columna y …" when its column was set aside.
std::string missing_reason(const Percentage& p)
{
    return std::string("falta ") + p.name
           + (p.set_aside ? ": no se toma de ninguna columna" : ": la lista no tiene su columna")
           + " y no se dio " + p.a_name + " por defecto";
}

// Why a default fails its gate: "la comisión por defecto (120) está fuera de 0 a 99".
std::string default_reason(PriceGate gate, const Percentage& p, char decimal_mark)
{
    // Needs p.fallback to be set. The message shows the default as it was given, although the gate
    // tested it after round2.
    return gate_reason(gate, std::string(p.name) + " por defecto ("
                       + number_in_mark(*p.fallback, NumberForm::shortest_trimmed, decimal_mark) + ")");
}

// Says why a cell was refused. `column` is the separator its column uses and matters only for
// contradicts, where the cell reads with the other one.
std::string cell_reason(CellProblem problem, std::string_view cell, DecimalSeparator column)
{
    switch (problem) {
    // Reached for the cost, which has no default; empty percentages and target prices are dealt
    // with before this is called.
    case CellProblem::empty:
        return "está vacía";
    case CellProblem::contradicts:
        return quoted_for_message(cell) + (column == DecimalSeparator::comma
                                   ? " se lee con punto decimal, pero la columna usa coma decimal"
                                   : " se lee con coma decimal, pero la columna usa punto decimal");
    case CellProblem::date_time:
        return quoted_for_message(cell) + " es una fecha, no un número";
    case CellProblem::boolean:
        return quoted_for_message(cell) + " es un valor lógico, no un número";
    case CellProblem::error_cell:
        return "la celda tiene un error (" + std::string(cell) + ")";
    case CellProblem::percentage:
        return quoted_for_message(cell) + " es un porcentaje, no un importe";
    case CellProblem::uncached_formula:
        return "es una fórmula sin valor guardado: ábrala y guárdela en la hoja de cálculo";
    case CellProblem::unreadable:
    case CellProblem::none:
        break;
    }
    return "no se puede leer " + quoted_for_message(cell);
}

// The target price of a row in cents: nothing for an empty cell, else the cents or why not.
struct TargetCell {
    std::optional<std::int64_t> cents;
    // Empty unless the cell was refused. An empty cell leaves both members empty, so callers must
    // look at this one to tell a failure from no target.
    std::string problem;
};

TargetCell read_target(std::string_view cell, DecimalSeparator column)
{
    const CellValue read = read_cell(cell, CellKind::amount, column);
    if (read.problem == CellProblem::empty)
        return {};
    if (read.problem != CellProblem::none)
        return {std::nullopt, cell_reason(read.problem, cell, column)};
    // Written as a negation so that a NaN is refused along with zero and negative numbers.
    if (!(read.value > 0))
        return {std::nullopt, quoted_for_message(cell) + " no es mayor que cero"};
    const std::optional<std::int64_t> cents = fixed2_cents(read.value);
    // The limit is tested on the cents, the unit the later figures are computed in, and only once
    // there are cents to compare.
    if (!cents || *cents > max_price_cents)
        return {std::nullopt, quoted_for_message(cell) + " es demasiado grande"};
    return {cents, {}};
}

// The figures at the shopper's price: the target when given, else the final price on the
// rule's candidate, else on its own cent.
std::optional<ShopperFigures> shopper_price_of(const PricedRow& row, std::optional<std::int64_t> target,
                                               const CommercialOptions& commercial)
{
    if (target)
        return shopper_figures(*target, row.inputs, commercial.margen_minimo);
    // For a final price of 172.857… the rule ,99 up gives 172.99; without a rule the price is
    // 172.86.
    if (commercial.rule)
        return commercial_figures(row.figures.valor_final, row.inputs, *commercial.rule,
                                  commercial.direction, commercial.margen_minimo);
    const std::optional<std::int64_t> cents = fixed2_cents(row.figures.valor_final);
    // The row still counts as priced: its commercial cells are written empty and its flag is none.
    if (!cents)
        return std::nullopt;
    return shopper_figures(*cents, row.inputs, commercial.margen_minimo);
}

} // namespace

bool has_commercial_columns(const ListLayout& layout, const CommercialOptions& commercial)
{
    // One of the three is enough. The target column counts by its presence, so one at index 0
    // counts too. The answer depends on the run and not on a row, which keeps the number of
    // columns the same for all rows.
    return commercial.rule || commercial.margen_minimo || layout.roles.precio_objetivo;
}

PriceFlag commercial_flag(const PricedRow& row)
{
    return row.status == PricedRow::Status::priced && row.commercial ? row.commercial->aviso
                                                                     : PriceFlag::none;
}

// Errors that belong to no single cell, such as too many fields or a missing default, have no
// column and give the reason alone.
std::string RowError::message() const
{
    return column.empty() ? reason : "columna " + quoted_for_message(column) + ": " + reason;
}

void check_defaults(const ListLayout& layout, const DefaultPercentages& defaults)
{
    const std::array<Percentage, 3> all = percentages(layout, defaults);
    // Has to run before the gates: the inputs below dereference the fallback of each percentage
    // that has no column.
    for (const Percentage& p : all)
        if (!p.column && !p.fallback)
            throw MissingDefault(missing_reason(p));
    // A default that every row would use must pass its gate; the cost of 1 passes its own.
    const PriceInputs used{1, all[0].column ? 0 : round2(*all[0].fallback),
                           all[1].column ? 0 : round2(*all[1].fallback),
                           all[2].column ? 0 : round2(*all[2].fallback)};
    // A percentage with a column goes in as 0 and is not judged here. If its default is out of
    // range, price_record reports that on the rows that fall back on it.
    const PriceGate gate = check_price_gates(used);
    if (const std::optional<std::size_t> at = percentage_index(gate))
        throw PriceListError(default_reason(gate, all[*at], layout.decimal_mark));
}

RoundedDefaults::RoundedDefaults(const DefaultPercentages& defaults) : given(defaults)
{
    // An absent default leaves its entry of rounded unset; price_record reads an entry only after
    // checking that the default was given.
    const std::array<std::optional<double>, 3> all{given.comision, given.iva, given.descuento};
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i])
            rounded[i] = round2(*all[i]);
}

// Rounds the defaults on each call, so a loop over many rows should build RoundedDefaults once and
// use the other overload, as price_block does.
PricedRow price_record(const Record& record, const ListLayout& layout, const DefaultPercentages& defaults,
                       const CommercialOptions& commercial)
{
    return price_record(record, layout, RoundedDefaults(defaults), commercial);
}

PricedRow price_record(const Record& record, const ListLayout& layout, const RoundedDefaults& defaults,
                       const CommercialOptions& commercial)
{
    PricedRow row;
    if (record.blank())
        return row;
    // From here on, each early return leaves the row not_priced with a reason; priced is set only
    // as the last step.
    row.status = PricedRow::Status::not_priced;
    row.error.line = record.line;
    // Tested before the width, because an open quote takes in the delimiters after it and the
    // number of fields then says little.
    if (record.unclosed_quote) {
        row.error.reason = "comillas sin cerrar al final del archivo";
        return row;
    }
    // The list's own headers and its earlier result columns both count: 5 headers and 7 results
    // allow 12 fields. A shorter record is let through.
    if (const std::size_t width = layout.headers.size() + layout.previous_results; record.size() > width) {
        row.error.reason = "tiene " + std::to_string(record.size()) + " campos y la cabecera "
                           + std::to_string(width);
        return row;
    }
    // Fields missing at the end of a short record read as empty text instead of going past its
    // bounds.
    const auto cell = [&record](std::size_t column) {
        return column < record.size() ? record.field(column) : std::string_view();
    };
    // Blames one cell and hands the row back as it stands. `column` must be one of the list's own
    // columns, since it indexes layout.headers.
    const auto fail = [&](std::size_t column, std::string reason) {
        row.error.column = layout.headers[column];
        row.error.column_index = column;
        row.error.reason = std::move(reason);
        return row;
    };

    // Read in the window's order: cost, commission, VAT, discount.
    const CellValue cost = read_field(record, layout.roles.costo, CellKind::amount,
                                      layout.decimals[layout.roles.costo]);
    if (cost.problem != CellProblem::none)
        return fail(layout.roles.costo, cell_reason(cost.problem, cell(layout.roles.costo),
                                                    layout.decimals[layout.roles.costo]));
    const std::array<Percentage, 3> all = percentages(layout, defaults.given);
    std::array<double, 3> percent{};
    std::array<std::optional<std::size_t>, 3> percent_cell;  // the column, when read from a cell
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Percentage& p = all[i];
        // A percentage without a column is treated like an empty cell, so both take the same path
        // to the default.
        const CellValue read = p.column ? read_field(record, *p.column, CellKind::percentage,
                                                     layout.decimals[*p.column])
                                        : CellValue{CellProblem::empty, 0};
        if (read.problem == CellProblem::none) {
            percent[i] = read.value;
            percent_cell[i] = p.column;
        } else if (read.problem != CellProblem::empty) {
            // The default stands in for an empty cell only. One that cannot be read fails the row,
            // so that it is not priced with a percentage its cell does not hold.
            return fail(*p.column, cell_reason(read.problem, cell(*p.column), layout.decimals[*p.column]));
        } else if (p.fallback) {
            percent[i] = defaults.rounded[i];
        } else if (p.column) {
            return fail(*p.column, std::string("está vacía y no se dio ") + p.a_name + " por defecto");
        } else {
            // With no column there is no cell to blame, so the error names none.
            row.error.reason = missing_reason(p);
            return row;
        }
    }

    row.inputs = {cost.value, percent[0], percent[1], percent[2]};
    const PriceGate gate = check_price_gates(row.inputs);
    if (gate != PriceGate::passed) {
        // The cost always comes from its cell; a percentage from its cell or its default.
        const std::optional<std::size_t> at = percentage_index(gate);
        // Blames the source that gave the value. A commission of 120 read from a cell is reported
        // on that cell's column; when the cell was empty and 120 is the default, percent_cell is
        // empty and the message speaks of the default.
        const std::optional<std::size_t> column = at ? percent_cell[*at] : layout.roles.costo;
        if (column)
            return fail(*column, gate_reason(gate, quoted_for_message(cell(*column))));
        // `at` has a value here, because a cost failure has a column and returned above.
        row.error.reason = default_reason(gate, all[*at], layout.decimal_mark);
        return row;
    }
    // Dereferenced without a test, which relies on the gates having passed.
    row.figures = *compute_price(row.inputs);
    if (has_commercial_columns(layout, commercial)) {
        std::optional<std::int64_t> target;
        if (const std::optional<std::size_t> column = layout.roles.precio_objetivo) {
            TargetCell read = read_target(cell(*column), layout.decimals[*column]);
            // The seven results are already in the row, but its status is still not_priced, so
            // mark_of and for_each_cell ignore them.
            if (!read.problem.empty())
                return fail(*column, std::move(read.problem));
            target = read.cents;
        }
        // Has to come after compute_price, since without a target the shopper's price is derived
        // from valor_final.
        row.commercial = shopper_price_of(row, target, commercial);
    }
    row.status = PricedRow::Status::priced;
    return row;
}

} // namespace tarvello::pricelist
