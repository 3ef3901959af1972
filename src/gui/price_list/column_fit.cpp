#include "gui/price_list/column_fit.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>

#include <algorithm>
#include <vector>

namespace tarvello {

namespace {

constexpr int rows_measured = 64;
constexpr int widest_column = 400;

} // namespace

int fit_columns_to_first_rows(QTableView* table)
{
    const QAbstractItemModel* model = table->model();
    QFont bold = table->font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    const int padding = 2 * table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 8;
    const int columns = model->columnCount();
    std::vector<int> widths(static_cast<std::size_t>(columns));
    for (int column = 0; column < columns; ++column)
        widths[static_cast<std::size_t>(column)] = table->horizontalHeader()->sectionSizeHint(column);
    for (int row = 0; row < std::min(model->rowCount(), rows_measured); ++row) {
        for (int column = 0; column < columns; ++column) {
            const QString text = model->index(row, column).data().toString();
            int& width = widths[static_cast<std::size_t>(column)];
            width = std::max(width, metrics.horizontalAdvance(text) + padding);
        }
    }
    int table_width = 2 * table->frameWidth() + table->verticalHeader()->sizeHint().width()
        + table->verticalScrollBar()->sizeHint().width();
    for (int column = 0; column < columns; ++column) {
        table->setColumnWidth(column, std::min(widths[static_cast<std::size_t>(column)], widest_column));
        table_width += table->columnWidth(column);
    }
    return table_width;
}

} // namespace tarvello
