#pragma once

// What the first pass over a list (list_analysis.h) is asked to do and what it finds: the
// list's dialect, its header, which columns hold the cost and the percentages, and each of
// those columns' decimal separator.

#include "pricelist/cell_number.h"
#include "pricelist/column_roles.h"
#include "pricelist/csv_dialect.h"

#include <cstdint>
#include <functional>
#include <istream>
#include <optional>
#include <string>
#include <vector>

namespace tarvello::pricelist {

// How the decimal separator of the number columns is decided.
enum class DecimalChoice {
    automatic,  // from each column's cells; ambiguous columns throw AmbiguousDecimals
    comma,      // every number column uses a decimal comma ("." groups thousands)
    point,      // every number column uses a decimal point ("," groups thousands)
};

struct ReadOptions {
    char delimiter = 0;          // ';', ',', '\t' or '|' to force it; 0 to detect it
    DecimalChoice decimal = DecimalChoice::automatic;
    std::string cost_column;     // the cost column's header; empty to find it by name
    std::string target_column;   // the target-price column's header; empty for none
    // The line that holds the header (1-based physical line, as row errors count lines); 0 takes
    // the first line. Lines above it (a banner) are written back as they are, before the header.
    std::uint64_t header_line = 0;
    // How each percentage column is found: by its usual names (automatic), under the header
    // named, or none, so the default applies to every row (a VAT column holding a tax's name).
    ColumnChoice iva_column, comision_column, descuento_column;
    // Asked every few thousand records while the list is analysed; once it answers true the
    // analysis ends with Stopped. Empty: the analysis always runs to the end.
    std::function<bool()> stop_requested;
};

// Thrown by the work on a list (its analysis, the row loop) when the caller asked it to
// stop: no failure of the list, so no PriceListError.
struct Stopped {};

// How many records the work on a list reads between two questions whether to stop: a few
// milliseconds of work, and the question's cost lost in it.
inline constexpr std::uint64_t stop_check_interval = 4096;

// What the first pass found; everything the later reading, pricing and writing need.
struct ListLayout {
    std::istream::pos_type origin;    // where the list starts in the stream
    std::uint64_t size_bytes = 0;     // from origin to the end (for progress)
    CsvDialect dialect;
    std::vector<std::string> banner;  // the lines above the header, UTF-8, without line ends
    // The list's own columns, UTF-8, as written; a set of result columns at the end of the
    // header (result_columns.h) is not among them.
    std::vector<std::string> headers;
    // How many columns after the list's own hold the results of an earlier pricing: dropped
    // from each record as it is written and written anew. 0 for a list not priced before.
    std::size_t previous_results = 0;
    ColumnRoles roles;
    std::vector<DecimalSeparator> decimals;  // per column; none outside the five roles
    // The list's decimal separator, ',' or '.': that of the cost column, else of the first
    // other number column that has one, else ',' for ";"-delimited lists and '.' otherwise.
    char decimal_mark = ',';
    // The workbook's sheet the list was read from, as the workbook names it; empty for CSV.
    std::string sheet;
    // The sheet's row of the header as the spreadsheet numbers it (ReadOptions::header_line);
    // 0 for the first row, and for CSV.
    std::uint64_t header_row = 0;
};

} // namespace tarvello::pricelist
