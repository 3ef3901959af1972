#include "gui/price_list/row_sorter.h"

#include "pricelist/cell_number.h"
#include "pricelist/price_list_writer.h"

#include <QMetaObject>
#include <QString>

#include <algorithm>
#include <optional>
#include <string>

namespace tarvello {

namespace {

struct Key {
    enum class Kind : std::uint8_t { value, empty };
    Kind kind = Kind::empty;
    double number = 0;
    QString text;
};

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

bool blank(std::string_view cell)
{
    return cell.find_first_not_of(" \t") == std::string_view::npos;
}

} // namespace

std::vector<int> sort_rows(const std::vector<pricelist::SharedBlock>& blocks,
                           const pricelist::ListLayout& layout,
                           const pricelist::DefaultPercentages& defaults, int column,
                           Qt::SortOrder order, const std::function<bool()>& stopped)
{
    const auto c = static_cast<std::size_t>(column);
    const std::size_t inputs = layout.headers.size();
    const bool result = c >= inputs;
    const pricelist::DecimalSeparator separator =
        result || layout.decimals[c] == pricelist::DecimalSeparator::none
            ? separator_of(layout.decimal_mark)
            : layout.decimals[c];
    std::vector<Key> keys;
    bool numbers = true;  // every filled cell so far reads as a number
    pricelist::Record record;
    for (const pricelist::SharedBlock& block : blocks) {
        if (stopped())
            return {};
        for (std::size_t i = 0; i < block->size(); ++i) {
            block->load(i, record);
            std::string cell;
            if (result) {
                cell = pricelist::result_cells(pricelist::price_record(record, layout, defaults),
                                               layout.decimal_mark)[c - inputs];
            } else if (c < record.size()) {
                cell = std::string(record.field(c));
            }
            Key key;
            if (!blank(cell)) {
                key.kind = Key::Kind::value;
                if (numbers) {
                    if (const std::optional<double> value = number_of(cell, separator))
                        key.number = *value;
                    else
                        numbers = false;
                }
                if (!result)
                    key.text = QString::fromUtf8(cell.data(), static_cast<qsizetype>(cell.size()));
            }
            keys.push_back(std::move(key));
        }
    }
    std::vector<int> rows(keys.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i] = static_cast<int>(i);
    const bool down = order == Qt::DescendingOrder;
    std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
        const Key& x = keys[static_cast<std::size_t>(a)];
        const Key& y = keys[static_cast<std::size_t>(b)];
        if (x.kind != y.kind)
            return x.kind == Key::Kind::value;  // empty cells last either way
        if (x.kind == Key::Kind::empty)
            return false;
        if (numbers)
            return down ? y.number < x.number : x.number < y.number;
        const int compared = QString::compare(x.text, y.text, Qt::CaseInsensitive);
        return down ? compared > 0 : compared < 0;
    });
    return rows;
}

RowSorter::RowSorter(QObject* parent)
    : QObject(parent)
{
}

void RowSorter::sort(std::vector<pricelist::SharedBlock> blocks, pricelist::SharedLayout layout,
                     const pricelist::DefaultPercentages& defaults, int column, Qt::SortOrder order)
{
    const std::uint64_t generation = ++generation_;
    thread_.run([=, this, blocks = std::move(blocks)](const StopFlag& stop) {
        std::vector<int> rows = sort_rows(blocks, *layout, defaults, column, order,
                                          [&stop] { return stop.stopped(); });
        if (stop.stopped())
            return;
        auto done = std::make_shared<const std::vector<int>>(std::move(rows));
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
    ++generation_;
    thread_.stop();
}

} // namespace tarvello
