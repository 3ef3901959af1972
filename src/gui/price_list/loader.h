#pragma once

// Reads, prices and saves price lists off the GUI thread for the price-list window.
//
// Every request runs on one LatestJobThread (jobs/latest_job_thread.h), a newer request
// stopping the one before; cancel() stops it too. Results come back as this object's
// signals, always emitted on the GUI thread, and only for the latest request: those of a
// stopped or replaced one are dropped here, so the window never sees an old list's rows.
// job() says which request is under way; it is none again before the signal that ends it.
//
// Opening a list goes through the command line's opener (listio/list_input.h): a message
// through failed() and nothing else when the file cannot be read, is not text, or its
// columns or decimals cannot be made out (ambiguous() for decimals with two readings, so
// the window can ask and open again with DecimalChoice::comma or ::point;
// defaults_refused() when the list needs a default the percentages do not give, so the
// window can open it again once they do). When what failed was making out the list's
// header and columns (no cost column, a delimiter or field count that does not fit),
// columns_unclear() follows failed(), so that the window can offer the column choices.
// Otherwise
// list_started(), then the rows in batches of blocks through rows_ready() as they are
// priced (row_batcher.h), progress() along the way, and list_read() at the end.
// Saving goes through the command line's writer (listio/list_output.h), so it writes the
// bytes the command writes and replaces the file the same way.

#include "jobs/latest_job_thread.h"
#include "listio/list_input.h"
#include "pricelist/list_layout.h"
#include "pricelist/price_list_error.h"
#include "pricelist/record_blocks.h"
#include "pricelist/row_pricing.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace tarvello {

class PriceListLoader : public QObject {
    Q_OBJECT

public:
    enum class Job { none, opening, repricing, saving };

    explicit PriceListLoader(QObject* parent = nullptr);

    // Every request prices with the defaults and commercial options it is given.
    void open(const QString& path, const pricelist::ReadOptions& read,
              const pricelist::DefaultPercentages& defaults,
              const pricelist::CommercialOptions& commercial);
    // Prices the rows again; repriced() gives every block's marks.
    void reprice(std::vector<pricelist::SharedBlock> blocks, pricelist::SharedLayout layout,
                 const pricelist::DefaultPercentages& defaults,
                 const pricelist::CommercialOptions& commercial);
    // Writes the priced list to path as the command line writes it with the same options
    // (the spreadsheet dialect for CSV, a workbook for a name ending in .xlsx or .ods),
    // replacing the file only once it is complete.
    void save(const QString& path, std::vector<pricelist::SharedBlock> blocks,
              pricelist::SharedLayout layout, const pricelist::DefaultPercentages& defaults,
              const pricelist::CommercialOptions& commercial);
    // Stops the request under way, of which nothing more comes, and says which it was.
    Job cancel();

    Job job() const { return job_; }

Q_SIGNALS:
    void failed(const QString& message);
    // Right after failed(), with its message, when choosing the header line, the columns or
    // the delimiter could make the list readable.
    void columns_unclear(const QString& message);
    void ambiguous(std::shared_ptr<const pricelist::AmbiguousDecimals> decimals);
    // What check_defaults says of the list and the percentages it was opened with.
    void defaults_refused(const QString& message, pricelist::DefaultPercentages defaults);
    void list_started(pricelist::SharedLayout layout, pricelist::DefaultPercentages defaults,
                      pricelist::CommercialOptions commercial);
    void rows_ready(std::shared_ptr<const pricelist::RowBatch> batch);
    void list_read();
    void repriced(pricelist::SharedMarks marks, pricelist::DefaultPercentages defaults,
                  pricelist::CommercialOptions commercial);
    void saved(const QString& path);
    // Permille of the request done, or -1 while its length is not known yet.
    void progress(int permille);

private:
    using Generation = std::uint64_t;

    Generation start(Job job);
    // Calls f on the GUI thread, unless a newer request came in the meantime.
    template <typename Function>
    void post(Generation generation, Function f);
    // The same for the call that ends the request: job() is none once it runs.
    template <typename Function>
    void post_end(Generation generation, Function f);

    void read_list(Generation generation, const StopFlag& stop, const QString& path,
                   const pricelist::ReadOptions& read,
                   const pricelist::DefaultPercentages& defaults,
                   const pricelist::CommercialOptions& commercial);
    void read_rows(Generation generation, const StopFlag& stop, ListInput& input,
                   const pricelist::SharedLayout& layout,
                   const pricelist::DefaultPercentages& defaults,
                   const pricelist::CommercialOptions& commercial);
    void price_again(Generation generation, const StopFlag& stop,
                     const std::vector<pricelist::SharedBlock>& blocks,
                     const pricelist::SharedLayout& layout,
                     const pricelist::DefaultPercentages& defaults,
                     const pricelist::CommercialOptions& commercial);
    void write_list(Generation generation, const StopFlag& stop, const QString& path,
                    const std::vector<pricelist::SharedBlock>& blocks,
                    const pricelist::SharedLayout& layout,
                    const pricelist::DefaultPercentages& defaults,
                    const pricelist::CommercialOptions& commercial);

    // Read and written on the GUI thread only.
    Generation generation_ = 0;  // of the latest request
    Job job_ = Job::none;
    LatestJobThread thread_;     // last: joined first, while the members above still exist
};

} // namespace tarvello
