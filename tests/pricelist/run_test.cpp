// The one-go run against real streams: progress to the last byte, a full disk, and input
// that cannot be read twice.

#include "pricelist/list_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include <unistd.h>

using namespace tarvello::pricelist;
using namespace tarvello::pricelist::testing;

namespace {

TEST(RunPriceList, ReportsProgressUpToTheLastByte)
{
    std::string list = "coste\r\n";
    for (int i = 0; i < 70000; ++i)
        list += std::to_string(i % 90 + 1) + "\r\n";
    std::istringstream in(list);
    std::ostringstream out;
    std::vector<Progress> reports;
    RowHandlers handlers;
    handlers.on_progress = [&reports](const Progress& p) { reports.push_back(p); };
    const PriceListSummary summary = run_price_list(in, out, with_defaults(), handlers);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].rows, progress_interval);
    EXPECT_EQ(reports[1].rows, 70000u);
    EXPECT_EQ(reports[1].source.done, list.size());
    EXPECT_EQ(reports[1].source.total, list.size());
    EXPECT_EQ(summary.priced, 70000u);
}

TEST(RunPriceList, AFullDiskIsAnErrorNotAShortList)
{
    // Opening this device succeeds and writing to it fails. A list this short can sit in the
    // stream's buffer, so the failure may show only once the run flushes.
    std::ofstream full("/dev/full", std::ios::binary);
    ASSERT_TRUE(full) << "no /dev/full";
    std::istringstream in("coste\n10\n");
    try {
        run_price_list(in, full, with_defaults());
        FAIL() << "writing to a full disk succeeded";
    } catch (const PriceListError& error) {
        EXPECT_STREQ(error.what(), "no se pudo escribir la lista");
    }
}

// Output that takes its first `room` bytes and then fails every write, as a disk that
// fills up does.
class FillingDisk : public std::streambuf {
public:
    explicit FillingDisk(std::size_t room) : room_(room) {}

protected:
    int_type overflow(int_type character) override
    {
        if (room_ == 0 || traits_type::eq_int_type(character, traits_type::eof()))
            return traits_type::eof();
        --room_;
        return character;
    }
    std::streamsize xsputn(const char*, std::streamsize size) override
    {
        const auto taken = std::min(static_cast<std::size_t>(size), room_);
        room_ -= taken;
        return static_cast<std::streamsize>(taken);
    }

private:
    std::size_t room_;
};

// The run stops at the first write that fails, without reading and pricing the rest of
// the list: every row here is reported as it is met, so the errors say how far it went.
TEST(RunPriceList, AFailedWriteStopsTheRunAtOnce)
{
    const std::string unpriced_line = "X;abc;;;;;;;\r\n";  // as the writer writes each row
    std::string list = "referencia;coste\n";
    for (int i = 0; i < 100'000; ++i)
        list += "X;abc\n";
    constexpr std::size_t room = 1000;
    FillingDisk disk(room);
    std::ostream out(&disk);
    std::istringstream in(list);
    std::uint64_t reported = 0;
    RowHandlers handlers;
    handlers.on_row_error = [&reported](const RowError&) { ++reported; };
    try {
        run_price_list(in, out, with_defaults(), handlers);
        FAIL() << "writing past the room on the disk succeeded";
    } catch (const PriceListError& error) {
        EXPECT_STREQ(error.what(), "no se pudo escribir la lista");
    }
    EXPECT_GT(reported, 0u);
    // The rows whose lines fit after the header, and the one whose line did not.
    EXPECT_LE(reported, room / unpriced_line.size() + 1);
}

TEST(RunPriceList, InputThatCannotBeReadTwiceIsRefused)
{
    int pipe_ends[2];
    ASSERT_EQ(pipe(pipe_ends), 0);
    const std::string list = "coste\n10\n";
    // Nothing reads yet, but these 9 bytes fit in the pipe's buffer, so the write does not block.
    ASSERT_EQ(write(pipe_ends[1], list.data(), list.size()), static_cast<ssize_t>(list.size()));
    // With no writer left, a read past the data meets end of file instead of waiting.
    close(pipe_ends[1]);
    // Opens the pipe by path, which gives an ifstream that cannot seek; the original read end must
    // still be open for this path to exist.
    std::ifstream in("/proc/self/fd/" + std::to_string(pipe_ends[0]), std::ios::binary);
    ASSERT_TRUE(in);
    std::ostringstream out;
    try {
        run_price_list(in, out, with_defaults());
        FAIL() << "a pipe was read as a list";
    } catch (const PriceListError& error) {
        EXPECT_STREQ(error.what(), "la lista no se puede leer dos veces (la entrada no admite posicionarse)");
    }
    // The refusal has to come before the first byte of output.
    EXPECT_TRUE(out.str().empty());
    close(pipe_ends[0]);
}

} // namespace
