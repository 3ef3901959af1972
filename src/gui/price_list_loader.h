#pragma once

// Reads, prices and saves price lists off the GUI thread for the price-list window.
//
// Every request runs on one LatestJobThread (latest_job_thread.h), a newer request stopping
// the one before; cancel() stops it too. Results come back as this object's signals, always
// emitted on the GUI thread, and only for the latest request: those of a stopped or
// replaced one are dropped here, so the window never sees an old list's rows.
//
// Opening a list: a message through failed() and nothing else when the file cannot be read,
// is not text, or its columns or decimals cannot be made out (ambiguous() for decimals with
// two readings, so the window can ask and open again with DecimalChoice::comma or ::point).
// Otherwise list_started(), then the rows in batches of blocks through rows_ready() as they
// are priced (the first block at once, then at most every 50 ms, so the window lays out
// its table a few times a second rather than for every block), progress() along the way,
// and list_read() at the end.

#include "gui/latest_job_thread.h"
#include "gui/price_list_rows.h"
#include "pricelist/list_layout.h"
#include "pricelist/price_list_error.h"
#include "pricelist/row_pricing.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace tarvello {

using SharedLayout = std::shared_ptr<const pricelist::ListLayout>;
using SharedMarks = std::shared_ptr<const std::vector<BlockMarks>>;

class PriceListLoader : public QObject {
    Q_OBJECT

public:
    explicit PriceListLoader(QObject* parent = nullptr);

    void open(const QString& path, const pricelist::ReadOptions& read,
              const pricelist::DefaultPercentages& defaults);
    // Prices the rows again with new defaults; repriced() gives every block's marks.
    void reprice(std::vector<SharedBlock> blocks, SharedLayout layout,
                 const pricelist::DefaultPercentages& defaults);
    // Writes the priced list to path as the command line writes it (the spreadsheet
    // dialect), replacing the file only once it is complete.
    void save(const QString& path, std::vector<SharedBlock> blocks, SharedLayout layout,
              const pricelist::DefaultPercentages& defaults);
    // Stops the running request; nothing more comes of it.
    void cancel();

Q_SIGNALS:
    void failed(const QString& message);
    void ambiguous(std::shared_ptr<const pricelist::AmbiguousDecimals> decimals);
    void list_started(SharedLayout layout, pricelist::DefaultPercentages defaults);
    void rows_ready(std::shared_ptr<const RowBatch> batch);
    void list_read();
    void repriced(SharedMarks marks, pricelist::DefaultPercentages defaults);
    void saved(const QString& path);
    // Permille of the request done, or -1 while its length is not known yet.
    void progress(int permille);

private:
    using Generation = std::uint64_t;

    // Calls f on the GUI thread, unless a newer request came in the meantime.
    template <typename Function>
    void post(Generation generation, Function f);

    void read_list(Generation generation, const StopFlag& stop, const QString& path,
                   const pricelist::ReadOptions& read,
                   const pricelist::DefaultPercentages& defaults);
    void price_again(Generation generation, const StopFlag& stop,
                     const std::vector<SharedBlock>& blocks, const SharedLayout& layout,
                     const pricelist::DefaultPercentages& defaults);
    void write_list(Generation generation, const StopFlag& stop, const QString& path,
                    const std::vector<SharedBlock>& blocks, const SharedLayout& layout,
                    const pricelist::DefaultPercentages& defaults);

    Generation generation_ = 0;  // of the latest request; read and written on the GUI thread
    LatestJobThread thread_;     // last: joined first, while the members above still exist
};

} // namespace tarvello
