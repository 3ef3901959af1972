#pragma once

// The first pass over a list: its dialect, its header, which columns hold the cost and the
// percentages, and each of those columns' decimal separator, decided from all of its cells.
// The stream is read once from start to end and put back; nothing of it is kept but the
// header, so memory stays flat however long the list is. The records are read on a thread
// of their own (read_ahead.h) while their evidence is weighed.

#include "pricelist/csv_reader.h"
#include "pricelist/list_layout.h"

#include <istream>

namespace tarvello::pricelist {

// Reads the list once from the stream's current position (which must be seekable) and puts
// the stream back there, also when it throws. Throws PriceListError ("la lista está vacía",
// a header line past the end, no delimiter that fits or one not allowed, a field count that
// is not the header's under a clear delimiter (csv_dialect.h), no cost column or no column
// of a name given, a record over 16 MiB, a stream that cannot seek), AmbiguousDecimals (see
// price_list_error.h) or Stopped.
ListLayout analyse_price_list(std::istream& in, const ReadOptions& options);

// The part of the first pass after the dialect, over any source of records from the
// list's first one (the header): header, roles, each number column's decimal separator
// (a workbook's number cells say nothing of it) and the list's decimal_mark; the layout's
// dialect must be set, its delimiter gives decimal_mark when no column says. Throws
// PriceListError ("la lista está vacía", no cost column), AmbiguousDecimals or Stopped,
// and what the source throws.
void analyse_records(RecordSource& source, const ReadOptions& options, ListLayout& layout);

// The list's data records (banner and header skipped) for the second pass; seeks `in` to the
// layout's origin. Line numbers count from the list's first line.
CsvReader open_records(std::istream& in, const ListLayout& layout);

} // namespace tarvello::pricelist
