#pragma once

// Pricing a whole product list in one go, from an input stream to an output stream:
// analyse_price_list reads it once (dialect, header, decimal evidence), then every record
// is read, priced with price_record and written with PriceListWriter, one at a time, so
// memory stays flat however long the list is. A row that cannot be priced is reported and
// written with empty results; no row is ever dropped. No files, threads or widgets: the
// command line and the window call this, or its pieces, with their own streams.

#include "pricelist/list_layout.h"
#include "pricelist/price_list_error.h"
#include "pricelist/price_list_writer.h"
#include "pricelist/row_pricing.h"

#include <cstdint>
#include <functional>
#include <istream>
#include <ostream>

namespace tarvello::pricelist {

struct PriceListOptions {
    ReadOptions read;
    DefaultPercentages defaults;
    OutputDialect output = OutputDialect::spreadsheet;
};

// rows_read == priced + not_priced + blank.
struct PriceListSummary {
    std::uint64_t rows_read = 0;
    std::uint64_t priced = 0;
    std::uint64_t not_priced = 0;
    std::uint64_t blank = 0;    // lines with every field empty, written back as they are
    std::uint64_t at_a_loss = 0;  // priced with earning < 0
};

struct Progress {
    std::uint64_t rows = 0;         // records done
    std::uint64_t bytes = 0;        // input bytes done
    std::uint64_t total_bytes = 0;  // the list's size
};

using RowErrorHandler = std::function<void(const RowError&)>;
using ProgressHandler = std::function<void(const Progress&)>;

// Every 65536 records and once at the end.
inline constexpr std::uint64_t progress_interval = 65536;

// Prices the list read from `in` (seekable, from its current position) into `out`.
// on_row_error is called for each row not priced, in order; on_progress as above (either
// may be empty). Throws what analyse_price_list and check_defaults throw, before anything
// is written, and PriceListError as soon as a write to `out` fails, without reading on.
PriceListSummary run_price_list(std::istream& in, std::ostream& out,
                                const PriceListOptions& options,
                                const RowErrorHandler& on_row_error = {},
                                const ProgressHandler& on_progress = {});

// The same reading and writing without pricing: every result cell empty, summary counting
// every non-blank row as not priced. The floor that run_price_list's speed is measured against.
PriceListSummary copy_price_list(std::istream& in, std::ostream& out,
                                 const PriceListOptions& options);

} // namespace tarvello::pricelist
