#pragma once

// Which cell styles of an .xlsx show a date or a time, or a percentage, from xl/styles.xml:
// a cell's s="N" indexes <cellXfs>, whose numFmtId is a built-in date or time format (14-22,
// 45-47) or one of <numFmts> whose code has a date or time token (d, m, y, h, s or an
// elapsed [h], [mm], [ss]) outside quotes, escapes and other [brackets]; a percentage is
// the built-in 9 or 10, or a code with "%" outside them (and no date token).
// is_date_format("dd/mm/yyyy") == true; is_date_format("#,##0.00\\ [$€-C0A]") == false
// is_percent_format("0.0%") == true; is_percent_format("0\"%\"") == false

#include "workbook/zip_archive.h"

#include <string>
#include <string_view>
#include <vector>

namespace tarvello::workbook {

bool is_date_format(std::string_view code);
bool is_percent_format(std::string_view code);

enum class NumberStyle : unsigned char { plain, date, percent };

// One per cellXfs index; empty when the part is "" or lists no styles.
std::vector<NumberStyle> read_number_styles(const ZipArchive& archive, const std::string& part);

} // namespace tarvello::workbook
