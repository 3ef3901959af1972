#pragma once

// How a writer turns a cell into text: a number's stored and shown forms, a date's
// calendar form, the kind of display a cell gets, and text made safe for a workbook.
// None depends on the locale.

#include "workbook/cell.h"
#include "workbook/workbook_writer.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace tarvello::workbook {

// Room that write_stored and write_shown may need (the 309 digits of the largest double).
inline constexpr std::size_t cell_chars_capacity = 330;

// The shortest text that reads back as the same double (std::to_chars' shortest form):
// write_stored(buf, 0.1 + 0.2) writes "0.30000000000000004", (buf, 1e21) "1e+21".
char* write_stored(char* out, double value);

// The number as its column shows it: general as write_stored, two_decimals rounded by the
// exact binary value with ties to even (write_shown(buf, 2.675, two_decimals) "2.67",
// because 2.675 is stored below the half), one_decimal as write_stored with ".0" added to
// an integer ("30.0").
char* write_shown(char* out, double value, NumberShown shown);

// A percent cell's value as it shows: a whole percentage without decimals, any other with
// two, rounded as two_decimals rounds (0.1 "10%", 0.105 "10.50%", 0.12345 "12.35%").
char* write_percent(char* out, double value);

// How a cell is displayed, which picks its style in a writer.
enum class Display { general, two_decimals, one_decimal, date, date_time, time, boolean, text, percent,
                     percent_decimals };
inline constexpr std::size_t display_count = 10;

// The display of a cell in a column that shows numbers so: a finite percent number as
// write_percent shows it whatever the column (percent when whole, else percent_decimals),
// another number by the column, a date_time by its value (a whole day number a date,
// under one day a time, else both), an error cell as text, an empty cell general. A date_time outside the years 1 to 9999
// (serial_in_calendar) is shown as a number.
Display display_of(const Cell& cell, NumberShown shown);

// A serial day number (day 0 is 1899-12-30, as both formats count from March 1900 on)
// in the calendar, to the second.
struct CalendarTime {
    int year, month, day, hour, minute, second;
};
bool serial_in_calendar(double serial);
CalendarTime calendar_time(double serial);

// Text as a workbook can hold it: bytes that are not UTF-8 become U+FFFD, so the XML of
// the file stays well formed. Hands back text itself when it is already valid, else the
// repaired copy in scratch; either way its data() ends in a NUL when text's does.
std::string_view valid_utf8(std::string_view text, std::string& scratch);

// Characters of a cell as displayed, for the width of its column: a text's code points
// (its longest line), a number's shown form, a date's dd/mm/yyyy and so on.
std::size_t shown_chars(const Cell& cell, NumberShown shown);

} // namespace tarvello::workbook
