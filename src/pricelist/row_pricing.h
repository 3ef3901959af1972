#pragma once

// Pricing one record of a list with exactly the calculation behind the main window: the
// cells are read as the fields are (parse_number's grammar, round2), the same gates are
// tested in the same order, and compute_price does the steps. An empty percentage cell, or
// a list without that column, takes the caller's default.

#include "core/pricing.h"
#include "pricelist/list_layout.h"
#include "pricelist/record.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tarvello::pricelist {

// The percentages used where a row has none of its own (data.json, the window's fields or
// a command-line option); each goes through round2 like a field. Nothing: not given.
struct DefaultPercentages {
    std::optional<double> comision, iva, descuento;
};

// Throws MissingDefault when a percentage column is missing and its default was not given
// ("falta la comisión: la lista no tiene su columna y no se dio una comisión por defecto"),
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
    RowError error;                 // when not_priced
};

// Prices one record; never throws for anything in the record. What check_defaults refuses
// makes every row a row error here.
PricedRow price_record(const Record& record, const ListLayout& layout,
                       const DefaultPercentages& defaults);

} // namespace tarvello::pricelist
