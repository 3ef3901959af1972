/*
 * Turns a workbook cell into text plus a kind when it is appended to a record, and turns that pair
 * back into a cell when it is written out. The helpers that append text leave the field open;
 * append_cell then closes it with the kind, and cell_of_field later uses that kind to choose how
 * to parse. Both directions must therefore agree on the exact text forms: a change to how a
 * percentage, boolean or date is written needs the matching change where it is read. Text that
 * does not parse as its kind is kept as a text cell.
 */
#include "listio/cell_fields.h"

#include "workbook/cell_text.h"
#include "workbook/sheet_reader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string_view>

namespace tarvello {

namespace {

using pricelist::FieldKind;
using workbook::Cell;

// Written by append_cell and compared by cell_of_field, where a boolean field with text other than
// this one reads as false.
constexpr std::string_view true_text = "VERDADERO";
constexpr std::string_view false_text = "FALSO";

using NumberChars = std::array<char, workbook::cell_chars_capacity>;

// A number in std::to_chars' shortest fixed form: no exponent, a decimal point.
std::string_view number_text(double value, NumberChars& text)
{
    // The view returned points into the caller's buffer, so that buffer must outlive its use. The
    // shortest form still parses back to the same double.
    const auto end = std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed).ptr;
    return std::string_view(text.data(), static_cast<std::size_t>(end - text.data()));
}

void append_number(pricelist::Record& record, double value)
{
    NumberChars text;
    record.append(number_text(value, text));
}

// A plain decimal text ("-0.21") times 100 (places 2) or divided by 100 (places -2), by
// moving its point, so nothing is rounded: moved_point("0.21", 2) == "21".
std::string moved_point(std::string_view text, int places)
{
    // The sign is set aside so that zeros are added and trimmed among digits only; it is put back
    // at the end.
    const bool negative = text.starts_with('-');
    if (negative)
        text.remove_prefix(1);
    const std::size_t point = text.find('.');
    std::string whole(text.substr(0, point));
    std::string fraction(point == std::string_view::npos ? std::string_view() : text.substr(point + 1));
    const auto count = static_cast<std::size_t>(places < 0 ? -places : places);
    if (places > 0) {
        // Zeros make up the missing decimals before they move across: "0.5" becomes whole "0",
        // fraction "50", then whole "050", trimmed to "50".
        fraction.append(count > fraction.size() ? count - fraction.size() : 0, '0');
        whole += fraction.substr(0, count);
        fraction.erase(0, count);
    } else {
        // Pads to at least one digit more than will be moved, so one is left before the point:
        // "7.5" becomes whole "007", then "0" and "075", giving "0.075".
        whole.insert(0, count + 1 > whole.size() ? count + 1 - whole.size() : 0, '0');
        fraction = whole.substr(whole.size() - count) + fraction;
        whole.erase(whole.size() - count);
    }
    // Stops short of the last character, so a whole part made only of zeros keeps one: "000"
    // becomes "0".
    whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size() - 1));
    // When the fraction is all zeros or empty, npos + 1 wraps to 0 and everything is erased, so no
    // bare point is left.
    fraction.erase(fraction.find_last_not_of('0') + 1);
    return (negative ? "-" : "") + whole + (fraction.empty() ? "" : "." + fraction);
}

// "15/01/2026", "10:30:00" or "15/01/2026 10:30:00", as the cell is displayed.
void append_date(pricelist::Record& record, double serial)
{
    const workbook::Display display = workbook::display_of({Cell::Kind::date_time, serial, {}},
                                                           workbook::NumberShown::general);
    // Such a serial is written as a plain number but still closed as a date_time field; serial_of
    // reads it back through number_of.
    if (display != workbook::Display::date && display != workbook::Display::time
        && display != workbook::Display::date_time)
        return append_number(record, serial);  // outside the calendar
    const workbook::CalendarTime t = workbook::calendar_time(serial);
    std::array<char, 32> text;
    int length = 0;
    if (display == workbook::Display::date)
        length = std::snprintf(text.data(), text.size(), "%02d/%02d/%04d", t.day, t.month, t.year);
    else if (display == workbook::Display::time)
        length = std::snprintf(text.data(), text.size(), "%02d:%02d:%02d", t.hour, t.minute, t.second);
    else
        length = std::snprintf(text.data(), text.size(), "%02d/%02d/%04d %02d:%02d:%02d", t.day, t.month,
                               t.year, t.hour, t.minute, t.second);
    record.append(std::string_view(text.data(), static_cast<std::size_t>(length)));
}

// The whole text must be a number: "12.5" gives 12.5, while "12.5 kg" or an empty text gives
// nothing.
std::optional<double> number_of(std::string_view text)
{
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Reads `count` digits at text[at]; -1 when they are not digits.
int digits_at(std::string_view text, std::size_t at, std::size_t count)
{
    // Checked before any character is read, so a text too short for its form, such as "10:30",
    // yields -1 instead of reading past its end.
    if (at + count > text.size())
        return -1;
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// The serial day number of a date field's text (append_date's forms).
std::optional<double> serial_of(std::string_view text)
{
    using namespace std::chrono;
    double serial = 0;
    std::size_t time_at = 0;
    // The fixed widths decide the form: a date fills positions 0 to 9 and a time after it starts
    // at 11. Without a date, the time is read from position 0 and the serial's day part stays 0.
    if (text.size() >= 10 && text[2] == '/') {
        const int d = digits_at(text, 0, 2), m = digits_at(text, 3, 2), y = digits_at(text, 6, 4);
        const year_month_day date{year{y}, month{static_cast<unsigned>(m)}, day{static_cast<unsigned>(d)}};
        if (d < 0 || m < 0 || y < 0 || !date.ok())
            return number_of(text);
        // Days are counted from 30 December 1899, so 15/01/2026 is 46037, and with 10:30:00 it
        // becomes 46037.4375.
        serial = static_cast<double>((sys_days{date} - sys_days{year{1899} / December / 30}).count());
        if (text.size() == 10)
            return serial;
        time_at = 11;
    }
    const int h = digits_at(text, time_at, 2), mi = digits_at(text, time_at + 3, 2),
              s = digits_at(text, time_at + 6, 2);
    // Also reached by the plain number that append_date writes for a serial outside the calendar.
    if (h < 0 || mi < 0 || s < 0 || text.size() != time_at + 8)
        return number_of(text);
    return serial + (h * 3600 + mi * 60 + s) / 86400.0;
}

}  // namespace

// Each kind ends exactly one field, even for an empty cell, so that later cells keep their column
// positions.
void append_cell(pricelist::Record& record, const workbook::Cell& cell)
{
    switch (cell.kind) {
    case Cell::Kind::empty:
        record.end_field();
        return;
    case Cell::Kind::text:
        record.append(cell.text);
        record.end_field();
        return;
    case Cell::Kind::number:
        if (cell.percent) {
            NumberChars text;
            // The point is moved in the text because multiplying the double would add noise: 0.07
            // * 100 gives 7.000000000000001, whereas this gives "7%".
            record.append(moved_point(number_text(cell.number, text), 2) + '%');
            record.end_field(FieldKind::percentage);
            return;
        }
        append_number(record, cell.number);
        record.end_field(FieldKind::number);
        return;
    case Cell::Kind::boolean:
        record.append(cell.number != 0 ? true_text : false_text);
        record.end_field(FieldKind::boolean);
        return;
    case Cell::Kind::date_time:
        append_date(record, cell.number);
        record.end_field(FieldKind::date_time);
        return;
    case Cell::Kind::error:
        record.append(cell.text);
        record.end_field(workbook::is_uncached_formula(cell) ? FieldKind::uncached_formula : FieldKind::error);
        return;
    }
}

workbook::Cell cell_of_field(const pricelist::Record& record, std::size_t i)
{
    const std::string_view text = record.field(i);
    switch (record.kind(i)) {
    case FieldKind::text:
        return text.empty() ? Cell{} : Cell{Cell::Kind::text, 0, std::string(text)};
    case FieldKind::number:
        if (const std::optional<double> value = number_of(text))
            return {Cell::Kind::number, *value, {}};
        break;
    case FieldKind::percentage:
        // Drops the final '%' and moves the point back, so "21%" is parsed as "0.21" and gives the
        // same double as before.
        if (const std::optional<double> value = number_of(moved_point(text.substr(0, text.size() - 1), -2)))
            return {Cell::Kind::number, *value, {}, true};
        break;
    case FieldKind::boolean:
        return {Cell::Kind::boolean, text == true_text ? 1.0 : 0.0, {}};
    case FieldKind::date_time:
        if (const std::optional<double> serial = serial_of(text))
            return {Cell::Kind::date_time, *serial, {}};
        break;
    case FieldKind::error:
        return {Cell::Kind::error, 0, std::string(text)};
    case FieldKind::uncached_formula:
        return {};
    }
    // Reached when a number, percentage or date does not parse; its text is kept as it stands.
    return {Cell::Kind::text, 0, std::string(text)};
}

}  // namespace tarvello
