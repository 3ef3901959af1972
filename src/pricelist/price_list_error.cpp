/*
 * Builds the Spanish texts shown for list errors. AmbiguousDecimals passes its columns to
 * ambiguity_message, which quotes names and cells through quoted_for_message and shows both
 * readings through shown_reading, so what() holds the whole question on one line.
 */
#include "pricelist/price_list_error.h"

#include "core/number_text.h"

#include <utility>

namespace tarvello::pricelist {

namespace {

std::string ambiguity_message(const std::vector<AmbiguousColumn>& columns)
{
    std::string message;
    for (const AmbiguousColumn& column : columns) {
        message += message.empty() ? "" : "; ";
        message += "columna " + quoted_for_message(column.name) + ": no se sabe si el separador decimal es la coma o el punto (";
        for (std::size_t i = 0; i < column.first.size(); ++i) {
            const TwoReadings& value = column.first[i];
            message += (i == 0 ? "" : ", ") + quoted_for_message(value.text) + " es " + shown_reading(value.as_comma)
                       + " o " + shown_reading(value.as_point);
        }
        message += ')';
    }
    return message + "; indique el separador decimal";
}

} // namespace

std::string shown_reading(double value)
{
    return number_in_mark(value, NumberForm::fixed2, ',');
}

std::string quoted_for_message(std::string_view text)
{
    // Counts bytes of the input, not of the escaped output. A two-byte character that starts at
    // byte 59 is kept whole, and the cut falls at 61.
    constexpr std::size_t longest = 60;
    std::string shown = "\"";
    std::size_t i = 0;
    for (; i < text.size(); ++i) {
        // Unsigned, so that a UTF-8 byte from 0x80 up does not compare below 0x20 and c >> 4 stays
        // a valid index; 0x1B comes out as \x1B.
        const auto c = static_cast<unsigned char>(text[i]);
        // Stop only before a character's first byte, never inside one.
        if (i >= longest && (c & 0xC0) != 0x80)
            break;
        if (c == '\n')
            shown += "\\n";
        else if (c == '\r')
            shown += "\\r";
        else if (c == '\t')
            shown += "\\t";
        else if (c < 0x20 || c == 0x7F)
            shown += "\\x" + std::string{"0123456789ABCDEF"[c >> 4], "0123456789ABCDEF"[c & 15]};
        else
            shown += static_cast<char>(c);
    }
    return shown + (i < text.size() ? "…\"" : "\"");
}

// The base is initialised before columns_, so the message is built while columns still holds its
// data.
AmbiguousDecimals::AmbiguousDecimals(std::vector<AmbiguousColumn> columns)
    : PriceListError(ambiguity_message(columns)), columns_(std::move(columns))
{
}

} // namespace tarvello::pricelist
