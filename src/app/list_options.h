#pragma once

// The options of `tarvello --lista FICHERO`, which prices every row of a list of products
// without opening a window.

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
    // fields (parse_number, then round2); absent ones come from data.json.
    std::optional<double> comision;
    std::optional<double> iva;
    std::optional<double> descuento;
    std::optional<std::string> cost_column;  // --columna-coste
    std::optional<char> separator;           // --separador: ';', ',' or '\t'
    std::optional<DecimalMark> decimal;      // --decimal coma|punto
    bool rfc4180 = false;                    // --rfc4180: plain output
    std::optional<std::string> sheet;        // --hoja NOMBRE|N: a workbook's sheet
};

// Whether argument is one of the options above, alone or as "--option=value".
bool is_list_option(std::string_view argument);

// Reads a command line that holds --lista; every argument must be one of the options
// above, each given once, with its value as the next argument or after "=". Returns the
// options, or one line saying what is wrong.
// parse_list_options({"--lista", "a.csv", "--iva=21"})->iva == 21.0
std::variant<ListOptions, std::string> parse_list_options(std::span<const std::string_view> arguments);

}  // namespace tarvello
