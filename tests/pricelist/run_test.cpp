// The one-go run against real streams: progress to the last byte, a full disk, and input
// that cannot be read twice.

#include "pricelist/list_run.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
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

TEST(RunPriceList, InputThatCannotBeReadTwiceIsRefused)
{
    int pipe_ends[2];
    ASSERT_EQ(pipe(pipe_ends), 0);
    const std::string list = "coste\n10\n";
    ASSERT_EQ(write(pipe_ends[1], list.data(), list.size()), static_cast<ssize_t>(list.size()));
    close(pipe_ends[1]);
    std::ifstream in("/proc/self/fd/" + std::to_string(pipe_ends[0]), std::ios::binary);
    ASSERT_TRUE(in);
    std::ostringstream out;
    try {
        run_price_list(in, out, with_defaults());
        FAIL() << "a pipe was read as a list";
    } catch (const PriceListError& error) {
        EXPECT_STREQ(error.what(), "la lista no se puede leer dos veces (la entrada no admite posicionarse)");
    }
    EXPECT_TRUE(out.str().empty());
    close(pipe_ends[0]);
}

} // namespace
