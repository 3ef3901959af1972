#pragma once

// Where the row loop (price_list.h) writes a priced list: one writer per output kind, the
// CSV PriceListWriter (price_list_writer.h) or a workbook's (listio/workbook_output.h).
// The loop calls write_header() once, then write_row() for every record in order, check()
// after each call, and flush() at the end.

#include "pricelist/record.h"
#include "pricelist/row_pricing.h"

namespace tarvello::pricelist {

class RowWriter {
public:
    virtual ~RowWriter() = default;
    // The input's header, then the result columns' (result_headers in price_list_writer.h).
    virtual void write_header() = 0;
    // One record as it was read, then its results (none when it was not priced).
    virtual void write_row(const Record& record, const PricedRow& row) = 0;
    // Hands what the writer holds on to its output.
    virtual void flush() = 0;
    // Throws PriceListError ("no se pudo escribir la lista") once the output has failed.
    virtual void check() const = 0;
};

} // namespace tarvello::pricelist
