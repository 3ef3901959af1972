/*
 * Turns the selected rows of a table into text and offers that as an action on the table. The
 * columns and rows to copy are settled first; then one line writer serves both the header and the
 * rows, so their cells always line up.
 */
#include "gui/price_list/row_copy.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>

#include <algorithm>
#include <vector>

namespace tarvello {

namespace {

// The cell 5" tubo becomes "5"" tubo", while a plain cell goes in unchanged. The copy is needed
// because replace edits the string it is called on.
void append_cell(QString& out, const QString& cell)
{
    if (!cell.contains(u'\t') && !cell.contains(u'\n') && !cell.contains(u'\r') && !cell.contains(u'"')) {
        out += cell;
        return;
    }
    out += u'"';
    out += QString(cell).replace(QStringLiteral("\""), QStringLiteral("\"\""));
    out += u'"';
}

} // namespace

QString selected_rows_as_text(const QTableView& table)
{
    const QAbstractItemModel* model = table.model();
    const QHeaderView* header = table.horizontalHeader();
    std::vector<int> columns;
    // Walks positions on screen, not model columns: with columns 0, 1, 2, column 2 dragged to the
    // front and 1 hidden, this gives 2, 0.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        if (!header->isSectionHidden(column))
            columns.push_back(column);
    }
    std::vector<int> rows;
    for (const QModelIndex& row : table.selectionModel()->selectedRows())
        rows.push_back(row.row());
    // selectedRows promises no order, so the rows are put in table order here.
    std::sort(rows.begin(), rows.end());

    QString text;
    const auto add_line = [&](auto cell) {
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (i > 0)
                text += u'\t';
            append_cell(text, cell(columns[i]));
        }
        text += u'\n';
    };
    add_line([&](int column) { return model->headerData(column, Qt::Horizontal).toString(); });
    for (int row : rows)
        add_line([&](int column) { return model->index(row, column).data().toString(); });
    return text;
}

void add_row_copy(QTableView* table)
{
    auto* copy = new QAction(QStringLiteral("Copiar filas"), table);
    copy->setObjectName(QStringLiteral("lista_copiar"));
    copy->setShortcut(QKeySequence::Copy);
    // Fires only while the table itself has the focus, so Ctrl+C in a text field still copies that
    // field's text.
    copy->setShortcutContext(Qt::WidgetShortcut);
    QObject::connect(copy, &QAction::triggered, table, [table] {
        if (table->selectionModel() && table->selectionModel()->hasSelection())
            QApplication::clipboard()->setText(selected_rows_as_text(*table));
    });
    table->addAction(copy);
    table->setContextMenuPolicy(Qt::ActionsContextMenu);
}

} // namespace tarvello
