#pragma once

// The table of an opened price list: the file's own columns, then the result columns the
// command line writes for the same options (pricelist/result_columns.h), one row per
// record, with rows at a loss and rows that could not be priced marked as the main window
// marks a loss, and rows under the minimum margin on amber as the sale-price window marks
// them. Rows arrive in batches of blocks (append);
// the result cells are priced again when they are shown (one row is cached), so only the
// records and a mark per row are kept. Counts and the rows that could not be priced are
// kept up to date for the summary and the error list.

#include "pricelist/record_blocks.h"
#include "pricelist/result_columns.h"

#include <QAbstractTableModel>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace tarvello {

class PriceListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    struct Counts {
        std::uint64_t priced = 0, not_priced = 0, at_a_loss = 0, below_minimum = 0;
    };

    explicit PriceListModel(QObject* parent = nullptr);

    // Empties the table and takes the columns of a new list, priced with these defaults and
    // commercial options; its rows follow through append() until finish() says they are
    // all in. A complete list shown until then is kept aside for restore_previous().
    void start(pricelist::SharedLayout layout, const pricelist::DefaultPercentages& defaults,
               const pricelist::CommercialOptions& commercial);
    // Every row is in: the list kept aside is let go.
    void finish();
    // Puts back the complete list that start() set aside, or empties the table if there
    // was none: a list whose reading stopped before its last row is no list to show.
    void restore_previous();
    void append(const pricelist::RowBatch& batch);
    // The marks of every block priced again with new defaults and commercial options; the
    // commercial columns come or go with them.
    void replace_marks(const std::vector<pricelist::BlockMarks>& marks,
                       const pricelist::DefaultPercentages& defaults,
                       const pricelist::CommercialOptions& commercial);

    const pricelist::SharedLayout& layout() const { return list_.layout; }
    const std::vector<pricelist::SharedBlock>& blocks() const { return list_.blocks; }
    const pricelist::DefaultPercentages& defaults() const { return list_.defaults; }
    const pricelist::CommercialOptions& commercial() const { return list_.commercial; }
    Counts counts() const { return list_.counts; }
    // Every row of the list is in (see start()).
    bool complete() const { return list_.complete; }

    // The rows that could not be priced, in order, and why.
    std::size_t error_count() const { return list_.error_rows.size(); }
    int error_row(std::size_t i) const { return list_.error_rows[i]; }
    pricelist::RowError error(int row) const;
    // How row was priced: with a price, at a loss, or not priced.
    pricelist::RowMark mark(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

Q_SIGNALS:
    // The error list grew from `before` entries to `after`, or was emptied/rebuilt.
    void errors_appended(std::size_t before, std::size_t after);
    void errors_reset();

private:
    struct PricedCells {
        int row = -1;
        pricelist::Record record;
        pricelist::PricedRow priced;
        std::array<QString, pricelist::all_result_headers.size()> results;
    };

    // One list: its rows, their marks and what is counted from them.
    struct List {
        pricelist::SharedLayout layout;
        pricelist::DefaultPercentages defaults;
        pricelist::CommercialOptions commercial;
        pricelist::ResultColumns columns;
        std::vector<pricelist::SharedBlock> blocks;
        std::vector<std::vector<pricelist::RowMark>> marks;  // per block, per row
        std::vector<int> error_rows;
        Counts counts;
        int rows = 0;
        bool complete = false;
    };

    const PricedCells& cells(int row) const;
    void show(List list);
    void add_counts(const pricelist::BlockMarks& marks);
    void note_errors(std::size_t block_index);

    List list_;
    List previous_;  // the complete list shown before the one being read, if any
    mutable PricedCells cache_;
};

} // namespace tarvello
