// Reading and pricing ahead of the writer: every record comes out once, in order, priced as
// price_record prices it; what the source throws comes after the records read before it;
// and the reading stays a few batches ahead, however long the list.

#include "pricelist/price_list_error.h"
#include "pricelist/read_ahead.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

namespace tarvello::pricelist {
namespace {

// Records "<line>" in one column "coste", up to `count`; then, when `failure` is given, it
// is thrown instead of the end of the list.
class NumberedRecords final : public RecordSource {
public:
    NumberedRecords(std::uint64_t count, std::optional<std::string> failure = std::nullopt)
        : count_(count), failure_(std::move(failure))
    {
    }
    bool next(Record& record) override
    {
        record.clear();
        if (read_ == count_) {
            if (failure_)
                throw PriceListError(*failure_);
            return false;
        }
        record.line = ++read_;
        record.append(std::to_string(read_));
        record.end_field();
        return true;
    }
    SourcePosition position() const override { return {read_, count_}; }
    std::uint64_t read() const { return read_; }

private:
    std::uint64_t count_;
    std::optional<std::string> failure_;
    std::atomic<std::uint64_t> read_ = 0;
};

ListLayout cost_only()
{
    ListLayout layout;
    layout.headers = {"coste"};
    layout.roles.costo = 0;
    layout.decimals = {DecimalSeparator::none};
    return layout;
}

const RoundedDefaults defaults(DefaultPercentages{30, 21, 0});

// Every record the caller is handed, by line, then what the last call threw (empty if none).
struct Handed {
    std::vector<std::uint64_t> lines;
    std::string failure;
};

Handed take_all(ReadAhead& ahead, const ListLayout& layout)
{
    Handed handed;
    try {
        for (auto batch = ahead.next(); !batch.empty(); batch = ahead.next()) {
            for (const PricedRecord& priced : batch) {
                handed.lines.push_back(priced.record.line);
                const PricedRow alone = price_record(priced.record, layout, defaults, {});
                EXPECT_EQ(priced.row.figures.valor_final, alone.figures.valor_final) << priced.record.line;
                EXPECT_EQ(priced.position.done, priced.record.line);
            }
        }
    } catch (const PriceListError& error) {
        handed.failure = error.what();
    }
    return handed;
}

std::vector<std::uint64_t> lines_to(std::uint64_t last)
{
    std::vector<std::uint64_t> lines(last);
    for (std::uint64_t i = 0; i < last; ++i)
        lines[i] = i + 1;
    return lines;
}

TEST(ReadAhead, HandsOutEveryRecordInOrderThenWhatTheSourceThrew)
{
    const ListLayout layout = cost_only();
    struct Case {
        const char* name;
        std::uint64_t count;
        std::optional<std::string> failure;
    } const cases[] = {
        {"an empty list", 0, std::nullopt},
        {"a failure before any record", 0, "la hoja está dañada"},
        {"less than a batch", 7, std::nullopt},
        {"exactly one batch", ReadAhead::batch_records, std::nullopt},
        {"many batches, the ring going round", 20 * ReadAhead::batch_records + 3, std::nullopt},
        {"a failure in the middle of a batch", 3 * ReadAhead::batch_records + 100, "la hoja está dañada"},
        {"a failure just after a full batch", 2 * ReadAhead::batch_records, "la hoja está dañada"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NumberedRecords source(c.count, c.failure);
        ReadAhead ahead(source, layout, defaults, {});
        const Handed handed = take_all(ahead, layout);
        EXPECT_EQ(handed.lines, lines_to(c.count));
        EXPECT_EQ(handed.failure, c.failure.value_or(""));
        if (!c.failure) {
            EXPECT_EQ(ahead.end_position().done, c.count);
        }
        // After the end, and after the failure, there is nothing more.
        EXPECT_TRUE(ahead.next().empty());
    }
}

TEST(ReadAhead, ReadsOnlyAFewBatchesAheadOfItsCaller)
{
    const ListLayout layout = cost_only();
    NumberedRecords source(1'000'000);
    {
        ReadAhead ahead(source, layout, defaults, {});
        ASSERT_EQ(ahead.next().size(), ReadAhead::batch_records);
        // The caller writes its batch slowly: the reading fills the ring and waits there.
        const std::uint64_t ring = ReadAhead::ring_batches * ReadAhead::batch_records;
        for (int waited = 0; source.read() < ring && waited < 10'000; ++waited)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(source.read(), ring);
    }
    // Leaving while the reading waits for room stops it there.
    EXPECT_EQ(source.read(), ReadAhead::ring_batches * ReadAhead::batch_records);
}

} // namespace
} // namespace tarvello::pricelist
