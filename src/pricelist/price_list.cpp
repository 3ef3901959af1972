/*
 * Prices a list from a source of records to a writer and sums up the outcome. run_price_list goes
 * over the CSV stream twice, first for the layout and then for the records; price_records holds
 * the loop, which works with any source. ReadAhead delivers batches of records with their priced
 * rows, and the loop counts each row, tells the handlers and writes it before going on.
 */
#include "pricelist/price_list.h"

#include "pricelist/read_ahead.h"

namespace tarvello::pricelist {

namespace {

// rows_read is the sum of priced, not_priced and blank. at_a_loss follows the row's figures while
// the flagged counts follow its commercial flag, a single value, so a row adds to at most one of
// those two.
void count(PriceListSummary& summary, const PricedRow& row)
{
    ++summary.rows_read;
    switch (row.status) {
    case PricedRow::Status::priced:
        ++summary.priced;
        summary.at_a_loss += row.figures.loss ? 1u : 0u;
        summary.flagged_loss += commercial_flag(row) == PriceFlag::loss ? 1u : 0u;
        summary.flagged_below_minimum += commercial_flag(row) == PriceFlag::below_minimum ? 1u : 0u;
        break;
    case PricedRow::Status::not_priced:
        ++summary.not_priced;
        break;
    case PricedRow::Status::blank:
        ++summary.blank;
        break;
    }
}

} // namespace

PriceListSummary price_records(RecordSource& records, const ListLayout& layout,
                               const DefaultPercentages& defaults,
                               const CommercialOptions& commercial, RowWriter& writer,
                               const RowHandlers& handlers)
{
    writer.write_header();
    // An output that cannot take the header fails here, before the loop reads a record.
    writer.check();
    PriceListSummary summary;
    SourcePosition position = records.position();
    const auto report_progress = [&] {
        if (handlers.on_progress)
            handlers.on_progress({summary.rows_read, position});
    };
    const RoundedDefaults rounded(defaults);
    ReadAhead ahead(records, layout, rounded, commercial);
    for (auto batch = ahead.next(); !batch.empty(); batch = ahead.next()) {
        for (const PricedRecord& priced : batch) {
            const PricedRow& row = priced.row;
            // Progress uses the position that came with the record, because the source itself may
            // already be batches further on.
            position = priced.position;
            count(summary, row);
            if (row.status == PricedRow::Status::not_priced && handlers.on_row_error)
                handlers.on_row_error(row.error);
            if (const PriceFlag flag = commercial_flag(row); flag != PriceFlag::none && handlers.on_flagged_row)
                handlers.on_flagged_row(flag);
            writer.write_row(priced.record, row);
            // A write that failed (a full disk) stops the run now, not after the rest of the list.
            writer.check();
            // The row is already with the writer, so a stop granted at row 4096 comes after that
            // row was handed over, and the final flush is not reached.
            if (summary.rows_read % stop_check_interval == 0 && handlers.stop_requested
                && handlers.stop_requested())
                throw Stopped();
            if (summary.rows_read % progress_interval == 0)
                report_progress();
        }
    }
    writer.flush();
    // Buffered output may fail only when flushed, so the check is repeated after it.
    writer.check();
    position = ahead.end_position();
    report_progress();
    return summary;
}

PriceListSummary run_price_list(std::istream& in, std::ostream& out, const PriceListOptions& options,
                                const RowHandlers& handlers)
{
    const ListLayout layout = analyse_price_list(in, options.read);
    // Done before the writer exists, so defaults that are refused leave the output untouched.
    check_defaults(layout, options.defaults);
    CsvReader records = open_records(in, layout);
    PriceListWriter writer(out, layout, options.output, options.commercial);
    return price_records(records, layout, options.defaults, options.commercial, writer, handlers);
}

} // namespace tarvello::pricelist
