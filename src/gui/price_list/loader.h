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
// the window can ask and open again with DecimalChoice::comma or ::point). Otherwise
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

    void open(const QString& path, const pricelist::ReadOptions& read,
              const pricelist::DefaultPercentages& defaults);
    // Prices the rows again with new defaults; repriced() gives every block's marks.
    void reprice(std::vector<pricelist::SharedBlock> blocks, pricelist::SharedLayout layout,
                 const pricelist::DefaultPercentages& defaults);
    // Writes the priced list to path as the command line writes it (the spreadsheet
    // dialect for CSV, a workbook for a name ending in .xlsx or .ods), replacing the file
    // only once it is complete.
    void save(const QString& path, std::vector<pricelist::SharedBlock> blocks,
              pricelist::SharedLayout layout, const pricelist::DefaultPercentages& defaults);
    // Stops the request under way, of which nothing more comes, and says which it was.
    Job cancel();

    Job job() const { return job_; }

Q_SIGNALS:
    void failed(const QString& message);
    void ambiguous(std::shared_ptr<const pricelist::AmbiguousDecimals> decimals);
    void list_started(pricelist::SharedLayout layout, pricelist::DefaultPercentages defaults);
    void rows_ready(std::shared_ptr<const pricelist::RowBatch> batch);
    void list_read();
    void repriced(pricelist::SharedMarks marks, pricelist::DefaultPercentages defaults);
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
                   const pricelist::DefaultPercentages& defaults);
    void read_rows(Generation generation, const StopFlag& stop, ListInput& input,
                   const pricelist::SharedLayout& layout,
                   const pricelist::DefaultPercentages& defaults);
    void price_again(Generation generation, const StopFlag& stop,
                     const std::vector<pricelist::SharedBlock>& blocks,
                     const pricelist::SharedLayout& layout,
                     const pricelist::DefaultPercentages& defaults);
    void write_list(Generation generation, const StopFlag& stop, const QString& path,
                    const std::vector<pricelist::SharedBlock>& blocks,
                    const pricelist::SharedLayout& layout,
                    const pricelist::DefaultPercentages& defaults);

    // Read and written on the GUI thread only.
    Generation generation_ = 0;  // of the latest request
    Job job_ = Job::none;
    LatestJobThread thread_;     // last: joined first, while the members above still exist
};

} // namespace tarvello
