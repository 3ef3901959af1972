#include "gui/price_list/model.h"

#include "gui/widget_style.h"
#include "pricelist/price_list_writer.h"

#include <QFont>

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

void PriceListModel::start(pricelist::SharedLayout layout, const pricelist::DefaultPercentages& defaults)
{
    beginResetModel();
    layout_ = std::move(layout);
    defaults_ = defaults;
    blocks_.clear();
    marks_.clear();
    error_rows_.clear();
    counts_ = {};
    rows_ = 0;
    complete_ = false;
    cache_.row = -1;
    endResetModel();
    Q_EMIT errors_reset();
}

void PriceListModel::clear()
{
    start(nullptr, {});
}

void PriceListModel::append(const pricelist::RowBatch& batch)
{
    int count = 0;
    for (const pricelist::SharedBlock& block : batch.blocks)
        count += static_cast<int>(block->size());
    if (count == 0)
        return;
    beginInsertRows({}, rows_, rows_ + count - 1);
    const std::size_t first_block = blocks_.size();
    for (std::size_t b = 0; b < batch.blocks.size(); ++b) {
        blocks_.push_back(batch.blocks[b]);
        marks_.push_back(batch.marks[b].marks);
        add_counts(batch.marks[b]);
    }
    rows_ += count;
    endInsertRows();
    const std::size_t before = error_rows_.size();
    for (std::size_t b = first_block; b < blocks_.size(); ++b)
        note_errors(b);
    if (error_rows_.size() != before)
        Q_EMIT errors_appended(before, error_rows_.size());
}

void PriceListModel::replace_marks(const std::vector<pricelist::BlockMarks>& marks,
                                   const pricelist::DefaultPercentages& defaults)
{
    defaults_ = defaults;
    cache_.row = -1;
    counts_ = {};
    error_rows_.clear();
    for (std::size_t b = 0; b < marks.size(); ++b) {
        marks_[b] = marks[b].marks;
        add_counts(marks[b]);
        note_errors(b);
    }
    Q_EMIT errors_reset();
    if (rows_ > 0)
        Q_EMIT dataChanged(index(0, 0), index(rows_ - 1, columnCount() - 1));
}

void PriceListModel::add_counts(const pricelist::BlockMarks& marks)
{
    counts_.priced += marks.priced;
    counts_.not_priced += marks.not_priced;
    counts_.at_a_loss += marks.at_a_loss;
}

void PriceListModel::note_errors(std::size_t block_index)
{
    const std::vector<pricelist::RowMark>& marks = marks_[block_index];
    for (std::size_t i = 0; i < marks.size(); ++i) {
        if (marks[i] == pricelist::RowMark::not_priced)
            error_rows_.push_back(static_cast<int>(block_index * block_rows + i));
    }
}

pricelist::RowMark PriceListModel::mark(int row) const
{
    const auto r = static_cast<std::size_t>(row);
    return marks_[r / block_rows][r % block_rows];
}

const PriceListModel::PricedCells& PriceListModel::cells(int row) const
{
    if (cache_.row != row) {
        const auto r = static_cast<std::size_t>(row);
        blocks_[r / block_rows]->load(r % block_rows, cache_.record);
        cache_.priced = pricelist::price_record(cache_.record, *layout_, defaults_);
        const auto results = pricelist::result_cells(cache_.priced, layout_->decimal_mark);
        for (std::size_t i = 0; i < results.size(); ++i)
            cache_.results[i] = utf8(results[i]);
        cache_.row = row;
    }
    return cache_;
}

pricelist::RowError PriceListModel::error(int row) const
{
    return cells(row).priced.error;
}

int PriceListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : rows_;
}

int PriceListModel::columnCount(const QModelIndex& parent) const
{
    if (parent.isValid() || !layout_)
        return 0;
    return static_cast<int>(layout_->headers.size() + pricelist::result_headers.size());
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
        const std::size_t inputs = layout_->headers.size();
        if (column >= inputs)
            return row.results[column - inputs];
        std::string scratch;
        return column < row.record.size()
                   ? utf8(pricelist::shown_field(row.record, column, layout_->decimal_mark, scratch))
                   : QString();
    }
    case Qt::BackgroundRole:
        if (row_mark == pricelist::RowMark::at_a_loss)
            return palette::loss_red;
        if (row_mark == pricelist::RowMark::not_priced)
            return palette::yellow;
        return {};
    case Qt::ForegroundRole:
        if (row_mark == pricelist::RowMark::at_a_loss)
            return palette::white;
        if (row_mark == pricelist::RowMark::not_priced)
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
        if (row_mark == pricelist::RowMark::not_priced)
            return utf8(cells(index.row()).priced.error.message());
        return {};
    default:
        return {};
    }
}

QVariant PriceListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || !layout_)
        return {};
    if (orientation == Qt::Vertical) {
        const auto r = static_cast<std::size_t>(section);
        return QString::number(blocks_[r / block_rows]->line(r % block_rows));
    }
    const auto column = static_cast<std::size_t>(section);
    const std::size_t inputs = layout_->headers.size();
    return utf8(column < inputs ? std::string_view(layout_->headers[column])
                                : pricelist::result_headers[column - inputs]);
}

} // namespace tarvello
