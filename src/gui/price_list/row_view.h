#pragma once

// The rows of a price list as the table shows them: all of them in the file's order, or
// only those a filter keeps, in the order a sort gave. A proxy over PriceListModel that
// keeps no cells, only which list row stands at each place: nothing at all while every
// row shows in the file's order, so a million rows cost nothing extra.
//
// Filtering reads the rows' marks (one byte each) on the GUI thread: a million rows in a
// few milliseconds. Sorting is computed elsewhere (row_sorter.h) and handed in as an
// order; rows that arrive later join at the end.

#include "gui/price_list/model.h"

#include <QAbstractProxyModel>

#include <cstdint>
#include <memory>
#include <vector>

namespace tarvello {

// The one bit of a mark in RowFilter::marks.
constexpr std::uint8_t mark_bit(pricelist::RowMark mark)
{
    return static_cast<std::uint8_t>(1U << static_cast<unsigned>(mark));
}

// The table's filters, in the order the window offers them: a name and the marks a row
// may have (mark_bit of each), or 0 for every row. A filter of other marks is one more
// line. A row with an "Aviso" is one at a loss or below the minimum margin, as the
// summary counts them.
struct RowFilter {
    const char* name;
    std::uint8_t marks;
};
inline constexpr RowFilter row_filters[] = {
    {"Todas las filas", 0},
    {"Solo pérdidas", mark_bit(pricelist::RowMark::at_a_loss)},
    {"Solo filas sin precio", mark_bit(pricelist::RowMark::not_priced)},
    {"Solo filas con aviso",
     static_cast<std::uint8_t>(mark_bit(pricelist::RowMark::at_a_loss)
                               | mark_bit(pricelist::RowMark::below_minimum))},
};

// An order of all a list's rows (row_sorter.h): the list row at each place, and the
// place of each list row, both worked out off the GUI thread.
struct SortedRows {
    std::vector<int> rows;
    std::vector<int> places;
};
using RowOrder = std::shared_ptr<const SortedRows>;

class RowView : public QAbstractProxyModel {
    Q_OBJECT

public:
    explicit RowView(PriceListModel* list, QObject* parent = nullptr);

    // Shows only the rows row_filters[filter] keeps.
    void set_filter(std::size_t filter);
    std::size_t filter() const { return filter_; }
    // Shows the rows in this order, or in the file's order when null; an order made for
    // another number of rows is ignored.
    void set_order(RowOrder order);

    // The place of list row `row`, or -1 while the filter hides it.
    int place_of(int row) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QModelIndex mapToSource(const QModelIndex& proxy) const override;
    QModelIndex mapFromSource(const QModelIndex& source) const override;

private:
    bool keeps(int row) const;
    bool in_file_order() const { return !order_ && !filtered(); }
    bool filtered() const { return row_filters[filter_].marks != 0; }
    void rebuild();
    void add_rows(int first, int last);

    PriceListModel* list_;
    std::size_t filter_ = 0;
    RowOrder order_;
    // While a filter is on: the list row at each place, the place of each list row (-1
    // hidden). Unfiltered, the order itself (or the file's) says both.
    std::vector<int> rows_;
    std::vector<int> places_;
};

} // namespace tarvello
