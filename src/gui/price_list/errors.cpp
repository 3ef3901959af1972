/*
 * Shows the table model's failed rows as a flat list that stores just a count. The model's two
 * signals move that count, while data() goes through table_row() to the table for the text.
 */
#include "gui/price_list/errors.h"

#include "listio/list_records.h"

namespace tarvello {

PriceListErrors::PriceListErrors(PriceListModel* table)
    : QAbstractListModel(table), table_(table)
{
    connect(table, &PriceListModel::errors_appended, this, [this](std::size_t before, std::size_t after) {
        // Going from 3 errors to 5 announces rows 3 to 4, as Qt expects an inclusive last row. The
        // count must change between begin and end, so views see it agree with the announcement.
        beginInsertRows({}, static_cast<int>(before), static_cast<int>(after) - 1);
        rows_ = static_cast<int>(after);
        endInsertRows();
    });
    connect(table, &PriceListModel::errors_reset, this, [this] {
        beginResetModel();
        rows_ = static_cast<int>(table_->error_count());
        endResetModel();
    });
}

int PriceListErrors::table_row(const QModelIndex& index) const
{
    return table_->error_row(static_cast<std::size_t>(index.row()));
}

int PriceListErrors::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : rows_;
}

QVariant PriceListErrors::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole)
        return {};
    return QString::fromStdString(row_error_in_list(*table_->layout(), table_->error(table_row(index))));
}

} // namespace tarvello
