#pragma once

// Pricing a whole product list: price_records is the one row loop, which reads every record
// of a RecordSource, prices it with price_record and writes it with a RowWriter, in order
// and a few hundred rows at a time, so memory stays flat however long the list is. A row
// that cannot be priced is reported and written with empty results; no row is ever
// dropped. run_price_list puts the loop behind the first pass over a stream. No files or
// widgets: the command line and the window both price through price_records, with their
// own sources and streams. Reading and pricing run ahead of the writing on threads of
// their own (read_ahead.h); the handlers and the writer are called on the caller's.

#include "pricelist/list_analysis.h"
#include "pricelist/list_layout.h"
#include "pricelist/price_list_error.h"
#include "pricelist/price_list_writer.h"
#include "pricelist/record.h"
#include "pricelist/row_pricing.h"
#include "pricelist/row_writer.h"

#include <cstdint>
#include <functional>
#include <istream>
#include <ostream>

namespace tarvello::pricelist {

struct PriceListOptions {
    ReadOptions read;
    DefaultPercentages defaults;
    CommercialOptions commercial;
    OutputDialect output = OutputDialect::spreadsheet;
};

// rows_read == priced + not_priced + blank.
struct PriceListSummary {
    std::uint64_t rows_read = 0;
    std::uint64_t priced = 0;
    std::uint64_t not_priced = 0;
    std::uint64_t blank = 0;    // lines with every field empty, written back as they are
    std::uint64_t at_a_loss = 0;  // priced with earning < 0
    // Priced rows flagged at the shopper's price (commercial_flag), in a run with
    // commercial columns.
    std::uint64_t flagged_loss = 0, flagged_below_minimum = 0;
};

struct Progress {
    std::uint64_t rows = 0;   // records done
    SourcePosition source;    // where the source is, in its own units
};

// What the row loop tells its caller as it goes; each may be empty.
struct RowHandlers {
    std::function<void(const RowError&)> on_row_error;  // each row not priced, in order
    std::function<void(PriceFlag)> on_flagged_row;      // each row flagged, in order
    std::function<void(const Progress&)> on_progress;   // see progress_interval
    // Asked every stop_check_interval records; once it answers true the loop ends with
    // Stopped (list_layout.h).
    std::function<bool()> stop_requested;
};

// Progress every 65536 records and once at the end; a stop is asked for every
// stop_check_interval (list_layout.h).
inline constexpr std::uint64_t progress_interval = 65536;

// The row loop: writes the header, then every record of `records` priced with `defaults`
// and `commercial` (the writer's own, for its columns). The source is read ahead of the
// writing, by at most a few batches (ReadAhead), and not after the loop returns.
// Throws PriceListError ("no se pudo escribir la lista") as soon as a write fails (a full
// disk), without reading on, and Stopped when asked to stop.
PriceListSummary price_records(RecordSource& records, const ListLayout& layout,
                               const DefaultPercentages& defaults,
                               const CommercialOptions& commercial, RowWriter& writer,
                               const RowHandlers& handlers = {});

// Prices the list read from `in` (seekable, from its current position) into `out`: the
// first pass, the defaults' check, then price_records over the list's CSV records.
// Throws what analyse_price_list and check_defaults throw, before anything is written, and
// what price_records throws.
PriceListSummary run_price_list(std::istream& in, std::ostream& out,
                                const PriceListOptions& options,
                                const RowHandlers& handlers = {});

} // namespace tarvello::pricelist
