/*
 * Holds one price list as blocks of records with a mark per row, and answers the table view from
 * them. start() shows an empty list with its columns, append() adds blocks with their counts and
 * error rows, and finish() or restore_previous() settles which list stays. Colours come straight
 * from the marks, while cell texts and error messages go through cells(), which loads and prices
 * the row again and remembers the last one. Whatever changes the list or its options must
 * therefore forget that row, and must keep blocks, marks, counts and error rows in step.
 */
#include "gui/price_list/model.h"

#include "gui/price_list/column_role_text.h"
#include "gui/widget_style.h"
#include "pricelist/price_list_writer.h"

#include <QFont>

#include <utility>

namespace tarvello {

namespace {

// Every block but the last is full, so a row's block is found by division.
constexpr std::size_t block_rows = pricelist::RecordBlock::capacity;

QString utf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

PriceListModel::PriceListModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

// Only a complete list is set aside. If a second list is started while the first is still being
// read, the partial one is dropped and the complete list from before it stays in previous_.
void PriceListModel::start(pricelist::SharedLayout layout, const pricelist::DefaultPercentages& defaults,
                           const pricelist::CommercialOptions& commercial)
{
    if (list_.complete)
        previous_ = std::move(list_);
    List next;
    next.layout = std::move(layout);
    next.defaults = defaults;
    next.commercial = commercial;
    if (next.layout)
        next.columns = pricelist::ResultColumns(pricelist::has_commercial_columns(*next.layout, commercial));
    show(std::move(next));
}

void PriceListModel::finish()
{
    list_.complete = true;
    previous_ = {};
}

// Meant for a list begun with start() and not finished: with nothing set aside, the default list
// has no layout and no rows, and the table shows empty.
void PriceListModel::restore_previous()
{
    show(std::exchange(previous_, {}));
}

void PriceListModel::show(List list)
{
    beginResetModel();
    list_ = std::move(list);
    // The same row number now means a row of another list, so the remembered cells must not answer
    // for it.
    cache_.row = -1;
    endResetModel();
    Q_EMIT errors_reset();
}

void PriceListModel::append(const pricelist::RowBatch& batch)
{
    // Counted ahead, because the view must be told the range before the rows go in.
    int count = 0;
    for (const pricelist::SharedBlock& block : batch.blocks)
        count += static_cast<int>(block->size());
    // With no rows the range would end before it begins, which beginInsertRows() does not accept.
    if (count == 0)
        return;
    // Both ends are included: 5 rows added to 10 are rows 10 to 14.
    beginInsertRows({}, list_.rows, list_.rows + count - 1);
    const std::size_t first_block = list_.blocks.size();
    for (std::size_t b = 0; b < batch.blocks.size(); ++b) {
        list_.blocks.push_back(batch.blocks[b]);
        list_.marks.push_back(batch.marks[b].marks);
        add_counts(batch.marks[b]);
    }
    list_.rows += count;
    endInsertRows();
    // Announced after endInsertRows(), so that whoever hears of an error row finds it in the
    // table. The new entries are those from before up to, but not including, the new size.
    const std::size_t before = list_.error_rows.size();
    for (std::size_t b = first_block; b < list_.blocks.size(); ++b)
        note_errors(b);
    if (list_.error_rows.size() != before)
        Q_EMIT errors_appended(before, list_.error_rows.size());
}

void PriceListModel::replace_marks(const std::vector<pricelist::BlockMarks>& marks,
                                   const pricelist::DefaultPercentages& defaults,
                                   const pricelist::CommercialOptions& commercial)
{
    const pricelist::ResultColumns columns(pricelist::has_commercial_columns(*list_.layout, commercial));
    // Taken while list_.columns still holds the old set; after it is replaced, columnCount() gives
    // the new number.
    const int before = columnCount();
    const int after = static_cast<int>(list_.layout->headers.size() + columns.size());
    // The difference is announced at the right end: going from 12 columns to 15 inserts 12 to 14,
    // and going back removes 12 to 14. With equal counts neither call is made, nor its matching
    // end below.
    if (after > before)
        beginInsertColumns({}, before, after - 1);
    else if (after < before)
        beginRemoveColumns({}, after, before - 1);
    list_.columns = columns;
    if (after > before)
        endInsertColumns();
    else if (after < before)
        endRemoveColumns();
    list_.defaults = defaults;
    list_.commercial = commercial;
    // The remembered texts were priced with the old options; kept, that row would go on showing
    // them.
    cache_.row = -1;
    // Counts and error rows are added to block by block, so they start from nothing here or the
    // old marks would be counted as well.
    list_.counts = {};
    list_.error_rows.clear();
    // marks must follow the order of the blocks held and have no more entries than there are
    // blocks.
    for (std::size_t b = 0; b < marks.size(); ++b) {
        list_.marks[b] = marks[b].marks;
        add_counts(marks[b]);
        note_errors(b);
    }
    Q_EMIT errors_reset();
    // An empty list has no last cell to name. Otherwise the whole table is redrawn, since new
    // options can change texts and colours in any row.
    if (list_.rows > 0)
        Q_EMIT dataChanged(index(0, 0), index(list_.rows - 1, columnCount() - 1));
}

void PriceListModel::add_counts(const pricelist::BlockMarks& marks)
{
    list_.counts.priced += marks.priced;
    list_.counts.not_priced += marks.not_priced;
    list_.counts.at_a_loss += marks.at_a_loss;
    list_.counts.below_minimum += marks.below_minimum;
}

// Turns a place in a block into a table row: if blocks held 1000 rows, entry 5 of block 2 would be
// row 2005. Called for the blocks in ascending order, it keeps error_rows sorted.
void PriceListModel::note_errors(std::size_t block_index)
{
    const std::vector<pricelist::RowMark>& marks = list_.marks[block_index];
    for (std::size_t i = 0; i < marks.size(); ++i) {
        if (marks[i] == pricelist::RowMark::not_priced)
            list_.error_rows.push_back(static_cast<int>(block_index * block_rows + i));
    }
}

// The row must be one the table has; the division gives its block and the remainder its place
// there.
pricelist::RowMark PriceListModel::mark(int row) const
{
    const auto r = static_cast<std::size_t>(row);
    return list_.marks[r / block_rows][r % block_rows];
}

// A view asks for a row cell by cell, so remembering one row saves pricing it once per column. The
// reference stays good only until another row is asked for, as that overwrites the same cache.
const PriceListModel::PricedCells& PriceListModel::cells(int row) const
{
    if (cache_.row != row) {
        const auto r = static_cast<std::size_t>(row);
        list_.blocks[r / block_rows]->load(r % block_rows, cache_.record);
        cache_.priced = pricelist::price_record(cache_.record, *list_.layout, list_.defaults,
                                                list_.commercial);
        // Results are filled from the left. With fewer result columns than the array has room for,
        // the rest keep old texts, which columnCount() keeps out of the view's reach.
        std::size_t i = 0;
        std::string text;
        list_.columns.for_each_cell(cache_.priced, [&](const pricelist::ResultCell& cell) {
            text.clear();
            pricelist::append_cell_text(text, cell, list_.layout->decimal_mark);
            cache_.results[i++] = utf8(text);
        });
        cache_.row = row;
    }
    return cache_;
}

// Only the mark is stored, so the reason is found by pricing the row again unless it is the
// remembered one.
pricelist::RowError PriceListModel::error(int row) const
{
    return cells(row).priced.error;
}

int PriceListModel::rowCount(const QModelIndex& parent) const
{
    // A cell has no children in a flat table, so a valid parent has no rows.
    return parent.isValid() ? 0 : list_.rows;
}

int PriceListModel::columnCount(const QModelIndex& parent) const
{
    if (parent.isValid() || !list_.layout)
        return 0;
    return static_cast<int>(list_.layout->headers.size() + list_.columns.size());
}

QVariant PriceListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const pricelist::RowMark row_mark = mark(index.row());
    switch (role) {
    case Qt::DisplayRole: {
        const PricedCells& row = cells(index.row());
        const auto column = static_cast<std::size_t>(index.column());
        const std::size_t inputs = list_.layout->headers.size();
        // With 5 columns from the file, column 7 is results[2].
        if (column >= inputs)
            return row.results[column - inputs];
        std::string scratch;
        // A record may have fewer fields than the header; the missing ones show blank. utf8()
        // copies the text, so scratch can go out of scope.
        return column < row.record.size()
                   ? utf8(pricelist::shown_field(row.record, column, list_.layout->decimal_mark, scratch))
                   : QString();
    }
    case Qt::TextAlignmentRole:
        // Numbers to the right, as a spreadsheet puts them: the results and the columns
        // priced from.
        if (static_cast<std::size_t>(index.column()) >= list_.layout->headers.size()
            || list_.layout->decimals[static_cast<std::size_t>(index.column())]
                   != pricelist::DecimalSeparator::none)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    // Colours need only the mark, so painting them does not price the row.
    case Qt::BackgroundRole:
        if (row_mark == pricelist::RowMark::at_a_loss)
            return palette::loss_red;
        if (row_mark == pricelist::RowMark::not_priced)
            return palette::yellow;
        if (row_mark == pricelist::RowMark::below_minimum)
            return palette::amber;
        return {};
    case Qt::ForegroundRole:
        if (row_mark == pricelist::RowMark::at_a_loss)
            return palette::white;
        if (row_mark == pricelist::RowMark::not_priced || row_mark == pricelist::RowMark::below_minimum)
            return palette::black;
        return {};
    case Qt::FontRole:
        if (row_mark == pricelist::RowMark::at_a_loss) {
            QFont bold;
            bold.setBold(true);  // only the weight: the rest comes from the table's font
            return bold;
        }
        return {};
    case Qt::ToolTipRole:
        // The message is not stored, so the row is priced again for it when the tip is asked for.
        if (row_mark == pricelist::RowMark::not_priced)
            return utf8(cells(index.row()).priced.error.message());
        return {};
    default:
        return {};
    }
}

QVariant PriceListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (!list_.layout)
        return {};
    if (role != Qt::DisplayRole)
        return orientation == Qt::Horizontal ? column_role_header_data(*list_.layout, section, role) : QVariant();
    // The row's heading is the line its block recorded for it, not its position in the table.
    if (orientation == Qt::Vertical) {
        const auto r = static_cast<std::size_t>(section);
        return QString::number(list_.blocks[r / block_rows]->line(r % block_rows));
    }
    const auto column = static_cast<std::size_t>(section);
    const std::size_t inputs = list_.layout->headers.size();
    return utf8(column < inputs ? std::string_view(list_.layout->headers[column])
                                : list_.columns.headers()[column - inputs]);
}

} // namespace tarvello
