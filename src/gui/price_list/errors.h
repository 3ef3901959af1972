#pragma once

// The rows of a price list that could not be priced, one line each with the file's line
// number and the reason ("línea 7: columna \"coste\": está vacía"), or a workbook's row and
// column ("fila 7, columna C: está vacía"), for the window's error list. It follows the table's model and keeps nothing of its own: the reason is read again
// from the row when the line is shown.

#include "gui/price_list/model.h"

#include <QAbstractListModel>

namespace tarvello {

class PriceListErrors : public QAbstractListModel {
    Q_OBJECT

public:
    explicit PriceListErrors(PriceListModel* table);

    // The table row an entry stands for.
    int table_row(const QModelIndex& index) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    PriceListModel* table_;
    int rows_ = 0;  // as announced to views: the table's count after its last signal
};

} // namespace tarvello
