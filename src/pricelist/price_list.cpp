#include "pricelist/price_list.h"

namespace tarvello::pricelist {

namespace {

// The second pass, shared by pricing and by the floor that only reads and writes.
PriceListSummary process(std::istream& in, std::ostream& out, const PriceListOptions& options,
                         bool pricing, const RowErrorHandler& on_row_error,
                         const ProgressHandler& on_progress)
{
    const ListLayout layout = analyse_price_list(in, options.read);
    if (pricing)
        check_defaults(layout, options.defaults);
    CsvReader records = open_records(in, layout);
    PriceListWriter writer(out, layout, options.output);
    writer.write_header();
    writer.check();

    PriceListSummary summary;
    const auto report_progress = [&] {
        if (on_progress)
            on_progress({summary.rows_read, records.bytes_read(), layout.size_bytes});
    };
    Record record;
    PricedRow unpriced;
    unpriced.status = PricedRow::Status::not_priced;
    while (records.next(record)) {
        const PricedRow row = pricing || record.blank() ? price_record(record, layout, options.defaults)
                                                        : unpriced;
        ++summary.rows_read;
        switch (row.status) {
        case PricedRow::Status::priced:
            ++summary.priced;
            summary.at_a_loss += row.figures.loss ? 1u : 0u;
            break;
        case PricedRow::Status::not_priced:
            ++summary.not_priced;
            if (pricing && on_row_error)
                on_row_error(row.error);
            break;
        case PricedRow::Status::blank:
            ++summary.blank;
            break;
        }
        writer.write_row(record, row);
        // A write that failed (a full disk) stops the run now, not after the rest of the list.
        writer.check();
        if (summary.rows_read % progress_interval == 0)
            report_progress();
    }
    out.flush();
    writer.check();
    report_progress();
    return summary;
}

} // namespace

PriceListSummary run_price_list(std::istream& in, std::ostream& out, const PriceListOptions& options,
                                const RowErrorHandler& on_row_error, const ProgressHandler& on_progress)
{
    return process(in, out, options, true, on_row_error, on_progress);
}

PriceListSummary copy_price_list(std::istream& in, std::ostream& out, const PriceListOptions& options)
{
    return process(in, out, options, false, {}, {});
}

} // namespace tarvello::pricelist
