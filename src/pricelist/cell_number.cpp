/*
 * Reads the number in a spreadsheet cell whose decimal separator may be a comma or a point.
 * cell_number_text strips what surrounds the number, decimal_evidence judges from the separators'
 * places which one is the decimal, and read_with rewrites the text with a plain point and parses
 * it. read_cell runs them in that order and lets the column's separator settle a text such as
 * "1.234", which reads both ways. The stripped text is a view into the caller's cell, so the cell
 * has to outlive it.
 */
#include "pricelist/cell_number.h"

#include "core/number_text.h"

#include <algorithm>
#include <array>
#include <string>

namespace tarvello::pricelist {

namespace {

// Spaces a spreadsheet may leave around a number: ASCII ones, no-break space (U+00A0)
// and narrow no-break space (U+202F).
constexpr std::array<std::string_view, 5> spaces = {" ", "\t", "\xC2\xA0", "\xE2\x80\xAF", "\r"};
constexpr std::array<std::string_view, 3> currency_signs = {"\xE2\x82\xAC", "$", "EUR"};

// `part` equals `sign`, ASCII letters in either case ("eur" is "EUR").
bool same_sign(std::string_view part, std::string_view sign)
{
    // Only the cell's side is raised to upper case, so the signs to compare with have to be
    // written in capitals.
    return std::equal(part.begin(), part.end(), sign.begin(), sign.end(), [](char a, char b) {
        return (a >= 'a' && a <= 'z' ? a - 'a' + 'A' : a) == b;
    });
}

bool strip_prefix(std::string_view& text, std::string_view prefix)
{
    if (text.size() < prefix.size() || !same_sign(text.substr(0, prefix.size()), prefix))
        return false;
    text.remove_prefix(prefix.size());
    return true;
}

bool strip_suffix(std::string_view& text, std::string_view suffix)
{
    if (text.size() < suffix.size() || !same_sign(text.substr(text.size() - suffix.size()), suffix))
        return false;
    text.remove_suffix(suffix.size());
    return true;
}

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

void trim(std::string_view& text)
{
    bool again = true;
    while (again) {
        again = false;
        // The strips stand before `again` so that they run even when it is already true. A pass
        // may take a space from the front alone, but then another pass follows and takes the one
        // at the back.
        for (const std::string_view space : spaces)
            again = strip_prefix(text, space) || strip_suffix(text, space) || again;
    }
}

// One of the signs, at the start or at the end.
bool strip_either_end(std::string_view& text, std::string_view sign)
{
    return strip_prefix(text, sign) || strip_suffix(text, sign);
}

bool all_digits(std::string_view text)
{
    // True for an empty text as well, so is_grouped checks the lengths itself.
    return std::all_of(text.begin(), text.end(), is_digit);
}

// "1", "12", "123" then any number of `separator` and three digits: "1.234.567".
bool is_grouped(std::string_view text, char separator)
{
    const std::size_t first = text.find(separator);
    const std::string_view lead = text.substr(0, first);
    // A leading zero rules out grouping, which makes "0.125" a plain decimal and not a text that
    // reads both ways.
    if (lead.empty() || lead.size() > 3 || !all_digits(lead) || lead[0] == '0')
        return false;
    // Each step covers a separator and its three digits. In "1.234.56" the second step finds 3
    // characters left where 4 are needed, so the text is not grouped.
    for (std::size_t i = first; i < text.size(); i += 4)
        if (text[i] != separator || text.size() - i < 4 || !all_digits(text.substr(i + 1, 3)))
            return false;
    return true;
}

// The text without its sign and exponent: the part the separators are in.
std::string_view mantissa(std::string_view text)
{
    if (!text.empty() && (text[0] == '+' || text[0] == '-'))
        text.remove_prefix(1);
    return text.substr(0, static_cast<std::size_t>(
        std::find_if(text.begin(), text.end(), [](char c) { return c == 'e' || c == 'E'; }) - text.begin()));
}

} // namespace

std::optional<std::string_view> cell_number_text(std::string_view cell, CellKind kind)
{
    if (!cell.empty() && is_digit(cell.back()) && (is_digit(cell.front()) || cell.front() == '-'))
        return cell;  // a bare number, the usual cell: nothing to strip
    trim(cell);
    // One sign at most is taken, from one end; the trim after it removes the space that stood
    // between sign and number, as in "12,50 €".
    for (const std::string_view sign : currency_signs)
        if (strip_either_end(cell, sign))
            break;
    trim(cell);
    if (kind == CellKind::percentage && strip_either_end(cell, "%"))
        trim(cell);
    // A cell that held nothing but spaces or a sign ends up here too, and read_cell reports it as
    // empty.
    if (cell.empty())
        return std::nullopt;
    return cell;
}

// Tells which separator the text itself shows to be the decimal one: "12,5" gives comma, "12.5"
// point, "1.234" two_ways, and "12" or an ill-formed "1.2.3" none.
DecimalEvidence decimal_evidence(std::string_view number_text)
{
    const std::string_view body = mantissa(number_text);
    std::size_t commas = 0, points = 0;
    std::size_t last_comma = std::string_view::npos, last_point = std::string_view::npos;
    for (std::size_t i = 0; i < body.size(); ++i) {
        if (body[i] == ',') {
            ++commas;
            last_comma = i;
        } else if (body[i] == '.') {
            ++points;
            last_point = i;
        }
    }
    if (commas == 0 && points == 0)
        return DecimalEvidence::none;
    if (commas > 0 && points > 0) {
        // The last separator is the decimal one, and the other groups the integer part.
        const bool comma_last = last_comma > last_point;
        // The decimal separator may appear once, and what precedes it has to be well grouped by
        // the other: "1.234,56" passes, with "1.234" before its comma, while "12.34,5" does not.
        if ((comma_last ? commas : points) > 1
            || !is_grouped(body.substr(0, comma_last ? last_comma : last_point), comma_last ? '.' : ','))
            return DecimalEvidence::none;
        return comma_last ? DecimalEvidence::comma : DecimalEvidence::point;
    }
    const char separator = commas > 0 ? ',' : '.';
    const DecimalEvidence as_decimal = commas > 0 ? DecimalEvidence::comma : DecimalEvidence::point;
    const DecimalEvidence as_group = commas > 0 ? DecimalEvidence::point : DecimalEvidence::comma;
    // A separator that repeats can only be grouping, so the decimal one is the other: "1.234.567"
    // is evidence for the comma.
    if (commas + points > 1)
        return is_grouped(body, separator) ? as_group : DecimalEvidence::none;
    // One separator: a group of three digits after one to three leading digits reads both ways.
    return is_grouped(body, separator) ? DecimalEvidence::two_ways : as_decimal;
}

namespace {

// read_number_text with the text's evidence already known.
std::optional<double> read_with(std::string_view number_text, DecimalEvidence evidence,
                                DecimalSeparator decimal)
{
    // Looks at the whole text, while the evidence comes from the mantissa alone. A separator in
    // the exponent, as in "1e2,5", thus has no evidence behind it and the text is refused.
    const bool has_separator = std::any_of(number_text.begin(), number_text.end(),
                                           [](char c) { return c == ',' || c == '.'; });
    const bool fits = !has_separator || evidence == DecimalEvidence::two_ways
                      || (decimal == DecimalSeparator::comma && evidence == DecimalEvidence::comma)
                      || (decimal == DecimalSeparator::point && evidence == DecimalEvidence::point);
    if (!fits)
        return std::nullopt;
    std::string plain;
    std::string_view text = number_text;
    if (has_separator) {
        const char decimal_char = decimal == DecimalSeparator::comma ? ',' : '.';
        plain.reserve(number_text.size());
        // With a decimal comma "1.234,56" becomes "1234.56", and the two-way "1.234" becomes
        // "1234"; with a decimal point the latter stays 1.234.
        for (const char c : number_text) {
            if (c == decimal_char)
                plain += '.';
            else if (c != ',' && c != '.')
                plain += c;
        }
        text = plain;
    }
    return read_rounded_utf8(text);
}

} // namespace

std::optional<double> read_number_text(std::string_view number_text, DecimalSeparator decimal)
{
    return read_with(number_text, decimal_evidence(number_text), decimal);
}

CellValue read_cell(std::string_view cell, CellKind kind, DecimalSeparator column)
{
    const std::optional<std::string_view> text = cell_number_text(cell, kind);
    if (!text)
        return {CellProblem::empty, 0};
    const DecimalEvidence evidence = decimal_evidence(*text);
    DecimalSeparator reading = column;
    if (column == DecimalSeparator::none) {
        // A column without evidence: a cell reads only by its own unambiguous evidence.
        if (evidence == DecimalEvidence::two_ways)
            return {CellProblem::unreadable, 0};
        // Without a comma's evidence the point is taken. For a text with no separators the choice
        // changes nothing, and one whose separators make no sense is refused by read_with.
        reading = evidence == DecimalEvidence::comma ? DecimalSeparator::comma : DecimalSeparator::point;
    } else if ((column == DecimalSeparator::comma && evidence == DecimalEvidence::point)
               || (column == DecimalSeparator::point && evidence == DecimalEvidence::comma)) {
        // Reported apart from unreadable text: "12.5" in a decimal comma column is a number by
        // itself, but dropping its point as grouping would make it 125.
        return {CellProblem::contradicts, 0};
    }
    const std::optional<double> value = read_with(*text, evidence, reading);
    if (!value)
        return {CellProblem::unreadable, 0};
    return {CellProblem::none, *value};
}

} // namespace tarvello::pricelist
