/*
 * Works out the order of a list's rows by one column and delivers it to the thread the sorter
 * lives on. sort_rows reads the column through each_cell, once for numbers and a second time for
 * text if some filled cell is no number, then sorts row numbers by those keys. RowSorter::sort
 * runs that as a job on its own thread, adds the inverse order and queues the result back. A
 * generation number, raised by each sort and cancel, decides whether a result that arrives is
 * still wanted.
 */
#include "gui/price_list/row_sorter.h"

#include "pricelist/cell_number.h"
#include "pricelist/price_list_writer.h"
#include "pricelist/result_columns.h"

#include <QMetaObject>
#include <QString>

#include <algorithm>
#include <optional>
#include <string>

namespace tarvello {

namespace {

pricelist::DecimalSeparator separator_of(char mark)
{
    return mark == ',' ? pricelist::DecimalSeparator::comma : pricelist::DecimalSeparator::point;
}

std::optional<double> number_of(std::string_view cell, pricelist::DecimalSeparator separator)
{
    const pricelist::CellValue value = read_cell(cell, pricelist::CellKind::percentage, separator);
    if (value.problem != pricelist::CellProblem::none)
        return std::nullopt;
    return value.value;
}

// An empty cell counts as blank too, as do cells of only spaces and tabs.
bool blank(std::string_view cell)
{
    return cell.find_first_not_of(" \t") == std::string_view::npos;
}

// Calls f(row, cell) for every row of the column, in order; false if stopped.
template <typename Function>
bool each_cell(const std::vector<pricelist::SharedBlock>& blocks, const pricelist::ListLayout& layout,
               const pricelist::DefaultPercentages& defaults,
               const pricelist::CommercialOptions& commercial, std::size_t column,
               const std::function<bool()>& stopped, Function f)
{
    // Columns from this index on are results, which are not stored in the blocks: each row is
    // priced again to get its cell.
    const std::size_t inputs = layout.headers.size();
    const pricelist::ResultColumns results(pricelist::has_commercial_columns(layout, commercial));
    const pricelist::RoundedDefaults rounded(defaults);
    pricelist::Record record;
    std::string cell;
    std::size_t row = 0;
    for (const pricelist::SharedBlock& block : blocks) {
        // Asked once per block, before its rows, so a stop takes effect at the next block.
        if (stopped())
            return false;
        for (std::size_t i = 0; i < block->size(); ++i, ++row) {
            block->load(i, record);
            if (column >= inputs) {
                cell.clear();
                // Counts result cells from the first result column: with 3 input columns, column 4
                // passes over the cell at 3 and writes the one at 4.
                std::size_t at = inputs;
                results.for_each_cell(pricelist::price_record(record, layout, rounded, commercial),
                                      [&](const pricelist::ResultCell& result) {
                                          if (at++ == column)
                                              pricelist::append_cell_text(cell, result, layout.decimal_mark);
                                      });
                // The view points into a buffer the next row reuses, so f must copy whatever it
                // wants to keep.
                f(row, std::string_view(cell));
            } else {
                // A workbook's number in the list's decimal mark, as the table shows it.
                f(row, column < record.size() ? pricelist::shown_field(record, column, layout.decimal_mark, cell)
                                              : std::string_view());
            }
        }
    }
    return true;
}

} // namespace

// The keys are kept apart, a byte, a double and (for text only) a string per row, so a
// million rows sorted by a number take about 13 MB beside the list, and 8 MB for the order.
std::vector<int> sort_rows(const std::vector<pricelist::SharedBlock>& blocks,
                           const pricelist::ListLayout& layout,
                           const pricelist::DefaultPercentages& defaults,
                           const pricelist::CommercialOptions& commercial, int column,
                           Qt::SortOrder order, const std::function<bool()>& stopped)
{
    const auto c = static_cast<std::size_t>(column);
    const bool result = c >= layout.headers.size();
    // Results were just written with the list's decimal mark and are read back with it. A file
    // column uses its own separator, or the list's mark if it has none. The result test comes
    // first because decimals is indexed here only for file columns.
    const pricelist::DecimalSeparator separator =
        result || layout.decimals[c] == pricelist::DecimalSeparator::none
            ? separator_of(layout.decimal_mark)
            : layout.decimals[c];
    std::vector<std::uint8_t> filled;  // 1 for a cell with something in it
    std::vector<double> numbers;
    bool all_numbers = true;           // every filled cell reads as a number
    const bool read = each_cell(blocks, layout, defaults, commercial, c, stopped, [&](std::size_t, std::string_view cell) {
        const bool any = !blank(cell);
        filled.push_back(any ? 1 : 0);
        std::optional<double> value;
        // After the first filled cell that is no number the rest are not parsed, as the numbers
        // will not be used. Blank cells do not count against the column; their key of 0 is never
        // compared.
        if (any && all_numbers && !(value = number_of(cell, separator)))
            all_numbers = false;
        numbers.push_back(value.value_or(0));
    });
    if (!read)
        return {};
    // The texts are gathered in a second pass, so a number column never pays for a string per row.
    std::vector<QString> texts;
    if (!all_numbers) {
        numbers = {};
        texts.resize(filled.size());
        if (!each_cell(blocks, layout, defaults, commercial, c, stopped, [&](std::size_t row, std::string_view cell) {
                texts[row] = QString::fromUtf8(cell.data(), static_cast<qsizetype>(cell.size()));
            }))
            return {};
    }
    std::vector<int> rows(filled.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i] = static_cast<int>(i);
    const bool down = order == Qt::DescendingOrder;
    // Cells "10", "9" and "" give rows 1, 0, 2 ascending and 0, 1, 2 descending. Descending swaps
    // the comparison instead of reversing the result, which would put blank cells first and turn
    // equal rows round.
    std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
        const auto x = static_cast<std::size_t>(a), y = static_cast<std::size_t>(b);
        if (filled[x] != filled[y])
            return filled[x] > filled[y];  // empty cells last either way
        if (!filled[x])
            return false;
        if (all_numbers)
            return down ? numbers[y] < numbers[x] : numbers[x] < numbers[y];
        const int compared = QString::compare(texts[x], texts[y], Qt::CaseInsensitive);
        return down ? compared > 0 : compared < 0;
    });
    return rows;
}

RowSorter::RowSorter(QObject* parent)
    : QObject(parent)
{
}

void RowSorter::sort(std::vector<pricelist::SharedBlock> blocks, pricelist::SharedLayout layout,
                     const pricelist::DefaultPercentages& defaults,
                     const pricelist::CommercialOptions& commercial, int column, Qt::SortOrder order)
{
    // A result may already be queued when a newer request comes, and stopping the thread cannot
    // call it back; its older number gives it away.
    const std::uint64_t generation = ++generation_;
    // The job holds its own copies of the options and shares the blocks and layout, so the caller
    // may change or drop its list meanwhile.
    thread_.run([=, this, blocks = std::move(blocks)](const StopFlag& stop) {
        auto sorted_rows = std::make_shared<SortedRows>();
        sorted_rows->rows = sort_rows(blocks, *layout, defaults, commercial, column, order,
                                      [&stop] { return stop.stopped(); });
        // An empty order can mean a stopped sort or an empty list, so the flag decides. This also
        // catches a stop that came during the sort itself, which does not ask.
        if (stop.stopped())
            return;
        sorted_rows->places.resize(sorted_rows->rows.size());
        // The inverse of rows: rows 2, 0, 1 give places 1, 2, 0.
        for (std::size_t place = 0; place < sorted_rows->rows.size(); ++place)
            sorted_rows->places[static_cast<std::size_t>(sorted_rows->rows[place])] = static_cast<int>(place);
        RowOrder done = std::move(sorted_rows);
        // Queued to this object's thread, so generation_ is compared where sort and cancel change
        // it and needs no lock.
        QMetaObject::invokeMethod(
            this,
            [this, generation, done, column, order] {
                if (generation == generation_)
                    Q_EMIT sorted(done, column, order);
            },
            Qt::QueuedConnection);
    });
}

void RowSorter::cancel()
{
    // Raised as well as stopping the job, so that a result already on its way is dropped.
    ++generation_;
    thread_.stop();
}

} // namespace tarvello
