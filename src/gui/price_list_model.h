#pragma once

// The table of an opened price list: the file's own columns, then the seven result columns
// the command line writes, one row per record, with rows at a loss and rows that could not
// be priced marked as the main window marks a loss. Rows arrive in batches of blocks (append);
// the result cells are priced again when they are shown (one row is cached), so only the
// records and a mark per row are kept. Counts and the rows that could not be priced are
// kept up to date for the summary and the error list.

#include "gui/price_list_loader.h"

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
        std::uint64_t priced = 0, not_priced = 0, at_a_loss = 0;
    };

    explicit PriceListModel(QObject* parent = nullptr);

    // Empties the table and takes the columns of a new list, priced with these defaults.
    void start(SharedLayout layout, const pricelist::DefaultPercentages& defaults);
    // Empties the table and forgets the list.
    void clear();
    void append(const RowBatch& batch);
    // The marks of every block priced again with new defaults.
    void replace_marks(const std::vector<BlockMarks>& marks,
                       const pricelist::DefaultPercentages& defaults);

    const SharedLayout& layout() const { return layout_; }
    const std::vector<SharedBlock>& blocks() const { return blocks_; }
    const pricelist::DefaultPercentages& defaults() const { return defaults_; }
    Counts counts() const { return counts_; }

    // The rows that could not be priced, in order, and why.
    std::size_t error_count() const { return error_rows_.size(); }
    int error_row(std::size_t i) const { return error_rows_[i]; }
    pricelist::RowError error(int row) const;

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
        std::array<QString, 7> results;
    };

    const PricedCells& cells(int row) const;
    RowMark mark(int row) const;
    void add_counts(const BlockMarks& marks);
    void note_errors(std::size_t block_index);

    SharedLayout layout_;
    pricelist::DefaultPercentages defaults_;
    std::vector<SharedBlock> blocks_;
    std::vector<std::vector<RowMark>> marks_;  // per block, per row
    std::vector<int> error_rows_;
    Counts counts_;
    int rows_ = 0;
    mutable PricedCells cache_;
};

} // namespace tarvello
