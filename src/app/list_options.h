#pragma once

// The options of `tarvello --lista FICHERO`, which prices every row of a list of products
// without opening a window.

#include "core/price_ending.h"
#include "pricelist/column_roles.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace tarvello {

enum class DecimalMark { coma, punto };

struct ListOptions {
    std::string input;                  // the list to price; "-" is standard input
    std::optional<std::string> output;  // -o/--salida; standard output when absent
    // The percentages for rows that do not carry their own, read as the window reads its
    // fields with either decimal mark ("21,5" or "21.5", no grouping) and round2; absent
    // ones come from data.json.
    std::optional<double> comision;
    std::optional<double> iva;
    std::optional<double> descuento;
    std::optional<std::string> cost_column;  // --columna-coste
    std::optional<std::uint64_t> header_line;  // --fila-cabecera N: the header's line, from 1
    // --columna-comision, --columna-iva, --columna-descuento: a column's name, or "ninguna"
    // for none; automatic when absent.
    pricelist::ColumnChoice comision_column, iva_column, descuento_column;
    std::optional<char> separator;           // --separador: ';', ',' or '\t'
    std::optional<DecimalMark> decimal;      // --decimal coma|punto
    bool rfc4180 = false;                    // --rfc4180: plain output
    std::optional<std::string> sheet;        // --hoja NOMBRE|N: a workbook's sheet
    // Commercial prices: --terminacion X or --multiplo X, --sentido arriba|abajo|cercano
    // (only with one of them), --margen-minimo N (either decimal mark) and
    // --precio-objetivo COLUMNA, the column that holds the price the shopper should pay.
    std::optional<PriceRule> rule;
    std::optional<Direction> direction;
    std::optional<double> margen_minimo;
    std::optional<std::string> target_column;
};

// Whether argument is one of the options above, alone or as "--option=value".
bool is_list_option(std::string_view argument);

// Reads a command line that holds --lista; every argument must be one of the options
// above, each given once, with its value as the next argument or after "=". Returns the
// options, or one line in Spanish saying what is wrong:
// "la opción \"--iva\": \"abc\" no es un número (decimales con coma o con punto)",
// "--terminacion y --multiplo no van juntas".
// parse_list_options({"--lista", "a.csv", "--iva=21"})->iva == 21.0
std::variant<ListOptions, std::string> parse_list_options(std::span<const std::string_view> arguments);

}  // namespace tarvello
