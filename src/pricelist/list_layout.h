#pragma once

// The first pass over a list: its dialect, its header, which columns hold the cost and the
// percentages, and each of those columns' decimal separator, decided from all of its cells.
// The stream is read once from start to end and put back; nothing of it is kept but the
// header, so memory stays flat however long the list is.

#include "pricelist/cell_number.h"
#include "pricelist/column_roles.h"
#include "pricelist/csv_reader.h"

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
    // Asked every few thousand records while the list is analysed; once it answers true the
    // analysis ends with Stopped. Empty: the analysis always runs to the end.
    std::function<bool()> stop_requested;
};

// Thrown by the work on a list (its analysis, the row loop) when the caller asked it to
// stop: no failure of the list, so no PriceListError.
struct Stopped {};

// What the first pass found; everything the later reading, pricing and writing need.
struct ListLayout {
    std::istream::pos_type origin;    // where the list starts in the stream
    std::uint64_t size_bytes = 0;     // from origin to the end (for progress)
    CsvDialect dialect;
    std::vector<std::string> headers; // UTF-8, as written
    ColumnRoles roles;
    std::vector<DecimalSeparator> decimals;  // per column; none outside the four roles
    // The list's decimal separator, ',' or '.': that of the cost column, else of the first
    // other number column that has one, else ',' for ";"-delimited lists and '.' otherwise.
    char decimal_mark = ',';
    // The workbook's sheet the list was read from, as the workbook names it; empty for CSV.
    std::string sheet;
};

// Reads the list once from the stream's current position (which must be seekable) and puts
// the stream back there, also when it throws. Throws PriceListError ("la lista está vacía",
// no delimiter that fits or one not allowed, no cost column, a record over 16 MiB, a stream
// that cannot seek), AmbiguousDecimals (see price_list_error.h) or Stopped.
ListLayout analyse_price_list(std::istream& in, const ReadOptions& options);

// The part of the first pass after the dialect, over any source of records from the
// list's first one (the header): header, roles, each number column's decimal separator
// (a workbook's number cells say nothing of it) and the list's decimal_mark; the layout's
// dialect must be set, its delimiter gives decimal_mark when no column says. Throws
// PriceListError ("la lista está vacía", no cost column), AmbiguousDecimals or Stopped,
// and what the source throws.
void analyse_records(RecordSource& source, const ReadOptions& options, ListLayout& layout);

// The list's data records (header skipped) for the second pass; seeks `in` to the layout's
// origin. Line numbers count from the list's first line.
CsvReader open_records(std::istream& in, const ListLayout& layout);

} // namespace tarvello::pricelist
