/*
 * Maps places in the table to rows of the list and back, while the cells themselves come from the
 * list through the base class. One of three sources answers: rows_ and places_ while a filter is
 * on, else order_ if there is one, else the row number itself. rowCount, place_of and mapToSource
 * must choose among them alike, or the two directions disagree. The list's signals are translated
 * in the constructor; a change of filter or order goes through rebuild, which resets the whole
 * view.
 */
#include "gui/price_list/row_view.h"

namespace tarvello {

RowView::RowView(PriceListModel* list, QObject* parent)
    : QAbstractProxyModel(parent), list_(list)
{
    QAbstractProxyModel::setSourceModel(list);
    // A new list starts in the file's order, with the filter kept.
    connect(list, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
    // The old rows and places refer to the list that is gone. For an empty list add_rows gets the
    // range 0 to -1 and adds nothing.
    connect(list, &QAbstractItemModel::modelReset, this, [this] {
        order_.reset();
        rows_.clear();
        places_.clear();
        if (filtered())
            add_rows(0, list_->rowCount() - 1);
        endResetModel();
    });
    // Rows come only while a list is read, which no order was made for yet.
    connect(list, &QAbstractItemModel::rowsAboutToBeInserted, this,
            [this](const QModelIndex&, int first, int last) {
                // A filtered view cannot announce anything yet: how many rows it gains depends on
                // marks it reads once the rows are in.
                if (!filtered())
                    beginInsertRows({}, first, last);
            });
    connect(list, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int last) {
        if (!filtered()) {
            endInsertRows();
            return;
        }
        // Counted before anything is added, since beginInsertRows needs the exact range first.
        // With 5 rows showing and 3 kept of the new ones, the range is 5 to 7.
        int kept = 0;
        for (int row = first; row <= last; ++row)
            kept += keeps(row) ? 1 : 0;
        // With no row kept there is no insertion to announce, but the new rows are still recorded
        // as hidden.
        if (kept == 0) {
            places_.resize(static_cast<std::size_t>(last) + 1, -1);
            return;
        }
        const int at = static_cast<int>(rows_.size());
        beginInsertRows({}, at, at + kept - 1);
        add_rows(first, last);
        endInsertRows();
    });
    // New prices give rows new marks: a filtered view is made again.
    connect(list, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& top_left, const QModelIndex& bottom_right, const QList<int>& roles) {
                // Only in the file's order is the changed range the same here. Under a sort its
                // rows may be scattered, so the whole table is announced.
                if (in_file_order())
                    Q_EMIT dataChanged(index(top_left.row(), top_left.column()),
                                       index(bottom_right.row(), bottom_right.column()), roles);
                else if (filtered())
                    rebuild();
                else if (rowCount() > 0)
                    Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), roles);
            });
    connect(list, &QAbstractItemModel::headerDataChanged, this, &QAbstractItemModel::headerDataChanged);
}

bool RowView::keeps(int row) const
{
    // A row has one mark, a filter may accept several: a mark of value 2 is bit 4, which marks 6
    // accept and marks 1 do not.
    const std::uint8_t wanted = row_filters[filter_].marks;
    return wanted == 0 || (wanted & mark_bit(list_->mark(row))) != 0;
}

void RowView::set_filter(std::size_t filter)
{
    // Other methods index row_filters with filter_ unchecked, so a number out of range is refused
    // here; a -1 turned into size_t is one.
    if (filter == filter_ || filter >= std::size(row_filters))
        return;
    filter_ = filter;
    rebuild();
}

void RowView::set_order(RowOrder order)
{
    // The sizes must agree because place_of and mapToSource index the order without checking. Null
    // passes and brings back the file's order.
    if (order && static_cast<int>(order->rows.size()) != list_->rowCount())
        return;  // made for another list
    order_ = std::move(order);
    rebuild();
}

void RowView::rebuild()
{
    beginResetModel();
    rows_.clear();
    places_.clear();
    if (filtered()) {
        places_.assign(static_cast<std::size_t>(list_->rowCount()), -1);
        const auto keep = [this](int row) {
            if (keeps(row)) {
                places_[static_cast<std::size_t>(row)] = static_cast<int>(rows_.size());
                rows_.push_back(row);
            }
        };
        // Rows are visited in the order they will show, so filter and sort combine: order 2, 0, 1
        // with row 0 hidden gives rows_ 2, 1 and places_ -1, 1, 0.
        if (order_) {
            for (int row : order_->rows)
                keep(row);
        } else {
            for (int row = 0; row < list_->rowCount(); ++row)
                keep(row);
        }
    }
    endResetModel();
}

void RowView::add_rows(int first, int last)
{
    // Places already given stay as they are; new rows begin as hidden until kept.
    places_.resize(static_cast<std::size_t>(std::max(last + 1, 0)), -1);
    for (int row = first; row <= last; ++row) {
        if (keeps(row)) {
            places_[static_cast<std::size_t>(row)] = static_cast<int>(rows_.size());
            rows_.push_back(row);
        }
    }
}

int RowView::place_of(int row) const
{
    if (row < 0 || row >= list_->rowCount())
        return -1;
    const auto r = static_cast<std::size_t>(row);
    // A list row that places_ does not reach yet counts as hidden.
    if (filtered())
        return r < places_.size() ? places_[r] : -1;
    return order_ ? order_->places[r] : row;
}

QModelIndex RowView::index(int row, int column, const QModelIndex& parent) const
{
    // mapToSource indexes its vectors with the row unchecked, so no index outside the table is
    // made here.
    if (parent.isValid() || row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
        return {};
    return createIndex(row, column);
}

QModelIndex RowView::parent(const QModelIndex&) const
{
    return {};
}

int RowView::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return filtered() ? static_cast<int>(rows_.size()) : list_->rowCount();
}

int RowView::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : list_->columnCount();
}

QModelIndex RowView::mapToSource(const QModelIndex& proxy) const
{
    if (!proxy.isValid())
        return {};
    const auto place = static_cast<std::size_t>(proxy.row());
    const int row = filtered() ? rows_[place] : order_ ? order_->rows[place] : proxy.row();
    return list_->index(row, proxy.column());
}

QModelIndex RowView::mapFromSource(const QModelIndex& source) const
{
    if (!source.isValid())
        return {};
    const int place = place_of(source.row());
    // A row the filter hides has no index in this view.
    return place < 0 ? QModelIndex() : index(place, source.column());
}

} // namespace tarvello
