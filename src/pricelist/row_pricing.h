#pragma once

// Pricing one record of a list with exactly the calculation behind the main window: the
// cells are read as the fields are (parse_number's grammar, round2), the same gates are
// tested in the same order, and compute_price does the steps. An empty percentage cell, or
// a list without that column, takes the caller's default.

#include "core/price_ending.h"
#include "core/pricing.h"
#include "core/shopper_price.h"
#include "pricelist/list_layout.h"
#include "pricelist/record.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace tarvello::pricelist {

// The percentages used where a row has none of its own (data.json, the window's fields or
// a command-line option); each goes through round2 like a field. Nothing: not given.
struct DefaultPercentages {
    std::optional<double> comision, iva, descuento;
};

// The defaults of a run with each one's round2 taken once, for a loop over many rows: a
// row that uses a default uses exactly round2 of it, and messages still show it as given
// ("el descuento por defecto (-1) es negativo").
struct RoundedDefaults {
    explicit RoundedDefaults(const DefaultPercentages& given);
    DefaultPercentages given;
    std::array<double, 3> rounded{};  // comision, iva, descuento; 0 where not given
};

// Commercial prices for a run (the command's --terminacion or --multiplo, --sentido and
// --margen-minimo; the window's rounding choices). With a rule, each row's final price is
// moved onto the rule's candidate in the direction; without one it stays on its cent. A
// row whose target-price cell (ReadOptions::target_column) holds a price is worked back
// from that price instead, the rule not applied.
struct CommercialOptions {
    std::optional<PriceRule> rule;
    Direction direction = Direction::up;  // only with a rule
    std::optional<double> margen_minimo;  // a percentage on the price, already round2'd
};

// Whether a run writes the commercial columns: with a rule, a minimum margin or a
// target-price column. Without any, the list is priced and written exactly as before.
bool has_commercial_columns(const ListLayout& layout, const CommercialOptions& commercial);

// Throws MissingDefault when a percentage column is missing, or set aside by a choice of
// none, and its default was not given ("falta la comisión: la lista no tiene su columna y no
// se dio una comisión por defecto"; set aside: "falta el IVA: no se toma de ninguna columna
// y no se dio un IVA por defecto"),
// or PriceListError when such a default, which every row then uses, fails the window's gates
// ("la comisión por defecto (120) está fuera de 0 a 99"). A default for a column the list
// has is checked only in the rows whose cell is empty.
void check_defaults(const ListLayout& layout, const DefaultPercentages& defaults);

// Why a row was not priced. message() is the text shown after "FILE:LINE: ", the same in
// the command line and the window:
//   columna "coste": no se puede leer "12,5,0"
//   columna "coste": "12.5" se lee con punto decimal, pero la columna usa coma decimal
//   columna "coste": está vacía
//   columna "iva": está vacía y no se dio un IVA por defecto
//   columna "coste": "0" no es mayor que cero
//   columna "coste": "15/01/2026" es una fecha, no un número        (a workbook's date cell)
//   columna "coste": la celda tiene un error (#DIV/0!)
//   columna "pvp": "1e20" es demasiado grande
//   columna "comisión": "120" está fuera de 0 a 99
//   columna "iva": "-5" es negativo
//   el descuento por defecto (-1) es negativo
//   comillas sin cerrar al final del archivo
//   tiene 9 campos y la cabecera 6
struct RowError {
    std::uint64_t line = 0;  // 1-based physical line where the record starts
    std::string column;      // the header of the column at fault; empty for the whole row
    std::size_t column_index = 0;  // 0-based, when column is not empty
    std::string reason;
    std::string message() const;
};

struct PricedRow {
    enum class Status { priced, not_priced, blank };
    Status status = Status::blank;  // blank: every field empty; written back, not an error
    PriceInputs inputs{};           // the rounded values used, when priced
    PriceFigures figures{};         // when priced
    // When priced in a run with commercial columns: the figures at the shopper's price;
    // nothing when that price cannot be had (a final price that is not finite, a rule's
    // candidate above max_price_cents, a VAT that is not finite).
    std::optional<ShopperFigures> commercial;
    RowError error;                 // when not_priced
};

// Prices one record; never throws for anything in the record. What check_defaults refuses
// makes every row a row error here. The target-price cell is read after the four inputs,
// with the cost's rules (decimal evidence of its own column, currency signs); one that
// cannot be read, is not above zero or is above max_price_cents makes the row an error.
PricedRow price_record(const Record& record, const ListLayout& layout,
                       const DefaultPercentages& defaults, const CommercialOptions& commercial);
// The same for a loop that rounds its defaults once: identical results.
PricedRow price_record(const Record& record, const ListLayout& layout,
                       const RoundedDefaults& defaults, const CommercialOptions& commercial);

// The flag of a priced row in a run with commercial columns, else PriceFlag::none.
PriceFlag commercial_flag(const PricedRow& row);

} // namespace tarvello::pricelist
