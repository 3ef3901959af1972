#pragma once

// Dates and times as serial day numbers, the way spreadsheets count them: days since
// 1899-12-30 (serial 1 is 1899-12-31 and 61 is 1900-03-01, as in Calc and in Excel from
// March 1900 on), the time of day as the fraction. A 1904-system workbook's serials are
// 1462 days smaller; date_1904_offset turns them into this system.
// iso_date_serial("2026-01-15") == 46037; iso_date_serial("1900-03-01T12:00:00") == 61.5
// iso_duration_days("PT10H30M00S") == 0.4375

#include <optional>
#include <string_view>

namespace tarvello::workbook {

inline constexpr double date_1904_offset = 1462;

// "YYYY-MM-DD" with an optional "THH:MM:SS[.fraction]" (ODF's office:date-value, OOXML's
// t="d"); nothing for anything else, a month past 12 or a day past the month's end.
std::optional<double> iso_date_serial(std::string_view text);

// An ISO 8601 duration "PnDTnHnMn.nS", parts optional, a leading "-" allowed (ODF's
// office:time-value), in days; nothing for anything else.
std::optional<double> iso_duration_days(std::string_view text);

} // namespace tarvello::workbook
