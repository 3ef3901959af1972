/*
 * Decides how a cell is displayed, writes numbers as text, turns date serials into calendar
 * fields, repairs UTF-8 and estimates display widths. display_of picks the form, and shown_chars
 * follows it, measuring finite numbers by writing them with the same write functions. Those need a
 * caller's buffer with room for at least cell_chars_capacity characters, add no terminating NUL
 * and return the end of what they wrote. Nothing is kept between calls.
 */
#include "workbook/cell_text.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>

namespace tarvello::workbook {

namespace {

// The length of a valid UTF-8 sequence starting at text[i], or 0 if none starts there.
std::size_t sequence_length(std::string_view text, std::size_t i)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;   // no overlong forms
        if (lead == 0xED)
            high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F;  // nothing past U+10FFFF
    } else {
        return 0;
    }
    // The length test comes first, so the second byte is read only when it lies inside text.
    if (i + length > text.size() || byte(i + 1) < low || byte(i + 1) > high)
        return 0;
    for (std::size_t k = 2; k < length; ++k)
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
    return length;
}

// 0.07 is 7 %, though 0.07 * 100 is 7.000000000000001.
bool whole_percent(double value)
{
    // 0.213 rounds to 21, and 21 / 100 is not 0.213, so it needs decimals. NaN fails the test, but
    // an infinity passes it, which is why display_of checks for a finite number first.
    return std::round(value * 100) / 100 == value;
}

} // namespace

char* write_stored(char* out, double value)
{
    return std::to_chars(out, out + cell_chars_capacity, value).ptr;
}

char* write_shown(char* out, double value, NumberShown shown)
{
    switch (shown) {
    case NumberShown::two_decimals:
        return std::to_chars(out, out + cell_chars_capacity, value, std::chars_format::fixed, 2).ptr;
    case NumberShown::one_decimal: {
        char* end = write_stored(out, value);
        // Digits alone get the suffix: 12 becomes 12.0, while 2.5 and 1e+30 stay as they are, and
        // so do inf and nan.
        if (std::isfinite(value) && std::find_if(out, end, [](char c) {
                return c == '.' || c == 'e';
            }) == end) {
            *end++ = '.';
            *end++ = '0';
        }
        return end;
    }
    case NumberShown::general:
        break;
    }
    return write_stored(out, value);
}

char* write_percent(char* out, double value)
{
    // 0.21 gives 21% and 0.213 gives 21.30%.
    char* end = whole_percent(value) ? write_stored(out, std::round(value * 100))
                                     : write_shown(out, value * 100, NumberShown::two_decimals);
    *end++ = '%';
    return end;
}

Display display_of(const Cell& cell, NumberShown shown)
{
    switch (cell.kind) {
    case Cell::Kind::number:
        if (cell.percent && std::isfinite(cell.number))
            return whole_percent(cell.number) ? Display::percent : Display::percent_decimals;
        if (shown == NumberShown::two_decimals)
            return Display::two_decimals;
        return shown == NumberShown::one_decimal ? Display::one_decimal : Display::general;
    case Cell::Kind::date_time:
        if (!serial_in_calendar(cell.number))
            return shown == NumberShown::two_decimals ? Display::two_decimals : Display::general;
        // Serials from 0 up to 1 show a time alone: 0.5 is 12:00:00, and 0 is midnight, not a date
        // in 1899.
        if (cell.number >= 0 && cell.number < 1)
            return Display::time;
        return cell.number == std::floor(cell.number) ? Display::date : Display::date_time;
    case Cell::Kind::boolean:
        return Display::boolean;
    case Cell::Kind::text:
    case Cell::Kind::error:
        return Display::text;
    case Cell::Kind::empty:
        break;
    }
    return Display::general;
}

bool serial_in_calendar(double serial)
{
    // The upper bound is open, so a time on the last day still counts; NaN fails the comparisons
    // and is outside.
    return serial >= -693'593.0 && serial < 2'958'466.0;  // 0001-01-01 to 9999-12-31
}

CalendarTime calendar_time(double serial)
{
    using namespace std::chrono;
    // To the nearest second, so 0.5 / 86400 short of midnight is midnight.
    const auto seconds = static_cast<long long>(std::llround(serial * 86400.0));
    // Integer division truncates toward zero, so negative seconds are rounded down by hand: -0.25
    // is -21600 s, giving day -1 and 64800 s into it, 18:00.
    const long long day_number = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
    const long long in_day = seconds - day_number * 86400;
    // Day 0 is 1899-12-30, so 45657 becomes 2024-12-31.
    const year_month_day date{sys_days{year{1899} / December / 30} + days{day_number}};
    return {static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
            static_cast<int>(static_cast<unsigned>(date.day())), static_cast<int>(in_day / 3600),
            static_cast<int>(in_day / 60 % 60), static_cast<int>(in_day % 60)};
}

std::string_view valid_utf8(std::string_view text, std::string& scratch)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t length = sequence_length(text, i);
        if (length == 0)
            break;
        i += length;
    }
    // Valid text comes back as a view of the input with scratch untouched; otherwise the result
    // views scratch and lasts only until scratch changes. text must not itself be a view of
    // scratch.
    if (i == text.size())
        return text;
    scratch.assign(text.substr(0, i));
    while (i < text.size()) {
        const std::size_t length = sequence_length(text, i);
        if (length == 0) {
            // Each bad byte gets its own U+FFFD and the scan resumes at the next byte, so a
            // cut-off E2 82 gives two.
            scratch += "\xEF\xBF\xBD";
            ++i;
        } else {
            scratch.append(text.substr(i, length));
            i += length;
        }
    }
    return scratch;
}

std::size_t shown_chars(const Cell& cell, NumberShown shown)
{
    switch (display_of(cell, shown)) {
    case Display::text: {
        // Finds the longest line in code points by skipping continuation bytes: "año\nmes" gives
        // 3, though año takes 4 bytes.
        std::size_t longest = 0, line = 0;
        for (const char c : cell.text) {
            if (c == '\n') {
                line = 0;
            } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
                longest = std::max(longest, ++line);
            }
        }
        return longest;
    }
    case Display::date:
        return 10;  // 31/12/2024
    case Display::date_time:
        return 19;  // 31/12/2024 23:59:59
    case Display::time:
        return 8;   // 23:59:59
    case Display::boolean:
        return 11;  // VERDADERO, in capitals a third wider than most text
    case Display::percent:
    case Display::percent_decimals: {
        char buffer[cell_chars_capacity];
        return static_cast<std::size_t>(write_percent(buffer, cell.number) - buffer);
    }
    case Display::general:
    case Display::two_decimals:
    case Display::one_decimal:
        break;
    }
    // Empty cells, numbers that are not finite and date serials outside the calendar arrive here
    // and count as 0.
    if (cell.kind != Cell::Kind::number || !std::isfinite(cell.number))
        return 0;
    char buffer[cell_chars_capacity];
    return static_cast<std::size_t>(write_shown(buffer, cell.number, shown) - buffer);
}

} // namespace tarvello::workbook
