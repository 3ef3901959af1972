#pragma once

// Sorts a price list's rows by one column off the GUI thread, for the table's header.
//
// A number column (a result, or a column whose every filled cell reads as a number with
// the column's decimal mark) sorts by value, any other by its text ignoring case; empty
// cells and rows without a price go last in either direction, and equal rows keep the
// file's order. The work runs on a LatestJobThread (jobs/latest_job_thread.h): a newer
// request stops the one before, and sorted() comes back on the GUI thread for the latest
// one only. What crosses: the shared, immutable blocks and layout and a copy of the
// percentages and commercial options, in; the order, out.

#include "gui/price_list/row_view.h"
#include "jobs/latest_job_thread.h"
#include "pricelist/record_blocks.h"

#include <QObject>

#include <cstdint>
#include <vector>

namespace tarvello {

class RowSorter : public QObject {
    Q_OBJECT

public:
    explicit RowSorter(QObject* parent = nullptr);

    // Sorts the rows of blocks by column (the file's columns, then the result columns of
    // these commercial options, as the table shows them).
    void sort(std::vector<pricelist::SharedBlock> blocks, pricelist::SharedLayout layout,
              const pricelist::DefaultPercentages& defaults,
              const pricelist::CommercialOptions& commercial, int column, Qt::SortOrder order);
    // Drops the request under way: nothing comes of it.
    void cancel();

Q_SIGNALS:
    void sorted(RowOrder order, int column, Qt::SortOrder direction);

private:
    std::uint64_t generation_ = 0;  // of the latest request; GUI thread only
    LatestJobThread thread_;        // last: joined first
};

// The order itself, on the calling thread; stopped() is polled between rows and gives an
// empty order. What the sorter runs on its thread.
std::vector<int> sort_rows(const std::vector<pricelist::SharedBlock>& blocks,
                           const pricelist::ListLayout& layout,
                           const pricelist::DefaultPercentages& defaults,
                           const pricelist::CommercialOptions& commercial, int column,
                           Qt::SortOrder order, const std::function<bool()>& stopped);

} // namespace tarvello
