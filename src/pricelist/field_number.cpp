/*
 * Turns one field of a record into a number or a named problem, choosing the path by the kind its
 * source gave it: text goes through read_cell with the column's separator, stored numbers through
 * std::from_chars, which expects a point whatever the locale, and the remaining kinds come back as
 * problems with the value 0.
 */
#include "pricelist/field_number.h"

#include "core/number_text.h"

#include <charconv>

namespace tarvello::pricelist {

namespace {

CellValue exact_number(std::string_view text)
{
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must take up the whole text: in "12.5x" the conversion stops at the x, so the
    // field is unreadable and not 12.5.
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return {CellProblem::unreadable, 0};
    return {CellProblem::none, round2(value)};
}

} // namespace

CellValue read_field(const Record& record, std::size_t column, CellKind kind,
                     DecimalSeparator separator)
{
    if (column >= record.size())
        return {CellProblem::empty, 0};
    const std::string_view text = record.field(column);
    switch (record.kind(column)) {
    case FieldKind::text:
        return read_cell(text, kind, separator);
    case FieldKind::percentage:
        if (kind == CellKind::amount)
            return {CellProblem::percentage, 0};
        return exact_number(text.substr(0, text.size() - 1));  // without its "%"
    case FieldKind::number:
        return exact_number(text);
    case FieldKind::date_time:
        return {CellProblem::date_time, 0};
    case FieldKind::boolean:
        return {CellProblem::boolean, 0};
    case FieldKind::error:
        return {CellProblem::error_cell, 0};
    case FieldKind::uncached_formula:
        break;
    }
    return {CellProblem::uncached_formula, 0};
}

} // namespace tarvello::pricelist
