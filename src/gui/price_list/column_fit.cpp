/*
 * Works in three passes: each column starts from its header's size hint, grows to the widest text
 * found in the sampled rows, and is then capped and applied to the view. The table must already
 * have its model, because both counts and all texts are read through it.
 */
#include "gui/price_list/column_fit.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>

#include <algorithm>
#include <vector>

namespace tarvello {

namespace {

constexpr int widest_column = 400;

} // namespace

int fit_columns_to_sample(QTableView* table, int sample, bool widen_only)
{
    const QAbstractItemModel* model = table->model();
    QFont bold = table->font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    const int padding = 2 * table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 8;
    const int columns = model->columnCount();
    std::vector<int> widths(static_cast<std::size_t>(columns));
    for (int column = 0; column < columns; ++column) {
        widths[static_cast<std::size_t>(column)] = std::max(
            table->horizontalHeader()->sectionSizeHint(column), widen_only ? table->columnWidth(column) : 0);
    }
    const int rows = model->rowCount();
    const int measured = std::min(rows, sample);
    // With 101 rows and a sample of 5, i = 0 to 4 gives rows 0, 25, 50, 75 and 100. A sample of
    // one takes row 0, which also keeps the divisor measured - 1 from being zero.
    for (int i = 0; i < measured; ++i) {
        // Row i of the sample: the first, the last and the rest evenly between.
        const int row = measured == 1 ? 0
            : static_cast<int>(static_cast<long long>(i) * (rows - 1) / (measured - 1));
        for (int column = 0; column < columns; ++column) {
            const QString text = model->index(row, column).data().toString();
            int& width = widths[static_cast<std::size_t>(column)];
            width = std::max(width, metrics.horizontalAdvance(text) + padding);
        }
    }
    int table_width = 2 * table->frameWidth() + table->verticalHeader()->sizeHint().width()
        + table->verticalScrollBar()->sizeHint().width();
    for (int column = 0; column < columns; ++column) {
        const int width = widths[static_cast<std::size_t>(column)];
        // The cap applies to the measured width alone: with widen_only, a column already at 500
        // stays at 500, since max(500, 400) wins.
        table->setColumnWidth(column, widen_only ? std::max(table->columnWidth(column), std::min(width, widest_column))
                                                 : std::min(width, widest_column));
        // Read back from the table, so the total counts the width the view really holds.
        table_width += table->columnWidth(column);
    }
    return table_width;
}

} // namespace tarvello
