// Bytes made ahead of their reader: every byte once and in order whatever the reader asks
// for at a time, a failure after the bytes made before it, and a maker that stays a few
// blocks ahead and stops when its reader leaves.

#include "workbook/bytes_ahead.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

namespace tarvello::workbook {
namespace {

// Byte i of the stream.
char byte_at(std::uint64_t i)
{
    return static_cast<char>(i * 7 % 251);
}

// Makes `total` bytes at most `step` at a time, then throws `failure` when there is one.
struct Maker {
    std::uint64_t total;
    std::size_t step;
    std::string failure;
    std::atomic<std::uint64_t> made = 0;

    std::size_t operator()(char* buffer, std::size_t capacity)
    {
        const std::uint64_t at = made;
        if (at == total && !failure.empty())
            throw std::runtime_error(failure);
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>({capacity, step, total - at}));
        for (std::size_t i = 0; i < n; ++i)
            buffer[i] = byte_at(at + i);
        made = at + n;
        return n;
    }
};

TEST(BytesAhead, EveryByteOnceInOrderThenTheFailure)
{
    constexpr std::uint64_t block = BytesAhead::block_size;
    struct Case {
        const char* name;
        std::uint64_t total;
        std::size_t step, asked;
        std::string failure;
    } const cases[] = {
        {"nothing", 0, 100, 100, ""},
        {"less than a block, read a byte at a time", 1000, 300, 1, ""},
        {"exactly a block", block, block, 65536, ""},
        {"blocks going round the ring, odd steps", 9 * block + 17, 4099, 65536, ""},
        {"read in bigger pieces than made", 3 * block + 5, 1000, 3 * block, ""},
        {"a failure before any byte", 0, 100, 100, "dañado"},
        {"a failure in the middle of a block", 2 * block + 1234, 777, 65536, "dañado"},
        {"a failure just after a full block", block, block, 4096, "dañado"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Maker maker{c.total, c.step, c.failure};
        BytesAhead ahead([&maker](char* buffer, std::size_t capacity) { return maker(buffer, capacity); });
        std::string buffer(c.asked, '\0');
        std::uint64_t read = 0, wrong = 0;
        std::string failure;
        try {
            while (const std::size_t got = ahead.read(buffer.data(), buffer.size())) {
                for (std::size_t i = 0; i < got; ++i)
                    wrong += buffer[i] != byte_at(read + i) ? 1u : 0u;
                read += got;
            }
        } catch (const std::runtime_error& error) {
            failure = error.what();
        }
        EXPECT_EQ(read, c.total);
        EXPECT_EQ(wrong, 0u);
        EXPECT_EQ(failure, c.failure);
        EXPECT_EQ(ahead.read(buffer.data(), buffer.size()), 0u);  // and nothing after
    }
}

TEST(BytesAhead, MakesOnlyAFewBlocksAheadAndStopsWhenItsReaderLeaves)
{
    Maker endless{std::uint64_t{1} << 40, 65536, ""};
    const std::uint64_t ring = BytesAhead::ring_blocks * BytesAhead::block_size;
    {
        BytesAhead ahead([&endless](char* buffer, std::size_t capacity) { return endless(buffer, capacity); });
        char first;
        ASSERT_EQ(ahead.read(&first, 1), 1u);
        for (int waited = 0; endless.made < ring && waited < 10'000; ++waited)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(endless.made, ring);
    }
    EXPECT_EQ(endless.made, ring);
}

} // namespace
} // namespace tarvello::workbook
