/*
 * Turns ISO dates and durations into day counts by consuming a string_view from the front: the
 * take helpers remove what they match, and a mismatch gives nullopt. Dates become day differences
 * through days_from_civil; clock times and durations are summed as fractions of a day.
 */
#include "workbook/date_serial.h"

#include "workbook/xml_number.h"

#include <charconv>
#include <cstdint>

namespace tarvello::workbook {

namespace {

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar (H. Hinnant's algorithm).
std::int64_t days_from_civil(std::int64_t y, unsigned m, unsigned d)
{
    // January and February count as the end of the year before, so a leap day is the last day of
    // its year.
    y -= m <= 2;
    // Rounds down for negative years too: -1 gives era -1, so yoe stays within 0 to 399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    // Days since 1 March: that day gives 0, 29 February 337 + 28 = 365.
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

bool leap(std::int64_t y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// `digits` digits exactly at the front of text, taken off it.
std::optional<unsigned> take_digits(std::string_view& text, std::size_t digits)
{
    unsigned value = 0;
    if (text.size() < digits)
        return std::nullopt;
    // The end is compared because from_chars stops at the first non-digit: "1-" would otherwise
    // pass as 1.
    const auto [end, error] = std::from_chars(text.data(), text.data() + digits, value);
    if (error != std::errc() || end != text.data() + digits)
        return std::nullopt;
    text.remove_prefix(digits);
    return value;
}

bool take(std::string_view& text, char c)
{
    if (!text.starts_with(c))
        return false;
    text.remove_prefix(1);
    return true;
}

} // namespace

std::optional<double> iso_date_serial(std::string_view text)
{
    const auto year = take_digits(text, 4);
    if (!year || !take(text, '-'))
        return std::nullopt;
    const auto month = take_digits(text, 2);
    if (!month || !take(text, '-'))
        return std::nullopt;
    const auto day = take_digits(text, 2);
    static constexpr unsigned month_days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month is checked before it indexes month_days, whose 29 for February leaves common years
    // to leap().
    if (!day || *month < 1 || *month > 12 || *day < 1 || *day > month_days[*month - 1] ||
        (*month == 2 && *day == 29 && !leap(*year)))
        return std::nullopt;
    double serial = static_cast<double>(days_from_civil(*year, *month, *day) - days_from_civil(1899, 12, 30));
    if (text.empty())
        return serial;
    if (!take(text, 'T'))
        return std::nullopt;
    const auto hours = take_digits(text, 2);
    if (!hours || !take(text, ':'))
        return std::nullopt;
    const auto minutes = take_digits(text, 2);
    if (!minutes || !take(text, ':'))
        return std::nullopt;
    const auto seconds = xml_number(text);
    if (!seconds || *hours > 24 || *minutes > 59 || *seconds < 0 || *seconds >= 61)
        return std::nullopt;
    return serial + (*hours * 3600.0 + *minutes * 60.0 + *seconds) / 86400.0;
}

std::optional<double> iso_duration_days(std::string_view text)
{
    const bool negative = take(text, '-');
    if (!take(text, 'P') || text.empty())
        return std::nullopt;
    double days = 0;
    bool in_time = false;
    while (!text.empty()) {
        // Before the T the one unit accepted is D, so "P1M" (a month, of no fixed length) is
        // refused; after it M means minutes.
        if (!in_time && take(text, 'T')) {
            in_time = true;
            continue;
        }
        const std::size_t unit = text.find_first_of(in_time ? "HMS" : "D");
        if (unit == std::string_view::npos || unit == 0)
            return std::nullopt;
        const auto amount = xml_number(text.substr(0, unit));
        if (!amount || *amount < 0)
            return std::nullopt;
        static constexpr double per_day[] = {1, 24, 1440, 86400};
        const char u = text[unit];
        // P1DT12H adds 1 / 1 and 12 / 24, giving 1.5.
        days += *amount / per_day[u == 'D' ? 0 : u == 'H' ? 1 : u == 'M' ? 2 : 3];
        text.remove_prefix(unit + 1);
    }
    return negative ? -days : days;
}

} // namespace tarvello::workbook
