#pragma once

// The failures that stop a whole list (a row that cannot be priced is no failure: it is a
// RowError and the list goes on). Every message is Spanish, one line, ready to show after
// the file name: "PRODUCTOS.csv: no hay columna de coste; columnas: \"pvp\", \"iva\"".

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tarvello::pricelist {

class PriceListError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Thrown by check_defaults when the list has no column for a percentage and no default
// was given for it, so that a caller can add where a default could have come from.
class MissingDefault : public PriceListError {
public:
    using PriceListError::PriceListError;
};

// Thrown by find_column_roles when the header has no cost column (by its names, or under the
// name given), so that a caller can say how to name it.
class MissingColumn : public PriceListError {
public:
    using PriceListError::PriceListError;
};

// Text from the list as a message quotes it, between double quotes: control characters
// written as \n, \r, \t or \xHH so that the message stays one line, and anything past 60
// bytes cut at a character boundary and marked with "…".
// quoted_for_message("dos\nlíneas") == "\"dos\\nlíneas\""
std::string quoted_for_message(std::string_view text);

// A first value of a column whose decimal separator is undecided, read both ways.
struct TwoReadings {
    std::string text;    // the cell as written, "1.000"
    double as_comma;     // read with a decimal comma: 1000
    double as_point;     // read with a decimal point: 1
};

// One of the two readings as the messages and the window's question show it: two
// decimals and a decimal comma, whichever separator it was read with.
// shown_reading(1000) == "1000,00", shown_reading(1) == "1,00"
std::string shown_reading(double value);

// A column that holds only values with two readings ("1.000", "2,500"): no cell says which
// separator is the decimal one.
struct AmbiguousColumn {
    std::string name;                 // the header as written
    std::vector<TwoReadings> first;   // its first values (at most five), both readings
};

// Thrown by analyse_price_list when DecimalChoice::automatic meets ambiguous columns. The
// caller asks the user and analyses again with DecimalChoice::comma or ::point; what() is
// e.g. "columna \"coste\": no se sabe si \"1.000\" es 1000 o 1 (indique el separador decimal)".
class AmbiguousDecimals : public PriceListError {
public:
    AmbiguousDecimals(std::vector<AmbiguousColumn> columns);
    const std::vector<AmbiguousColumn>& columns() const { return columns_; }

private:
    std::vector<AmbiguousColumn> columns_;
};

} // namespace tarvello::pricelist
