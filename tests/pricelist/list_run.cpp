#include "pricelist/list_run.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

namespace tarvello::pricelist::testing {

ListRun run_list(std::string_view input, const PriceListOptions& options)
{
    std::istringstream in{std::string(input)};
    std::ostringstream out;
    ListRun run;
    run.summary = run_price_list(in, out, options,
                                 [&run](const RowError& error) { run.errors.push_back(error); });
    run.output = out.str();
    return run;
}

Rows read_rows(std::string_view csv, char delimiter)
{
    std::istringstream in{std::string(csv)};
    CsvDialect dialect;
    dialect.byte_order_mark = csv.starts_with("\xEF\xBB\xBF");
    dialect.delimiter = delimiter;
    CsvReader reader(in, dialect);
    Rows rows;
    Record record;
    while (reader.next(record)) {
        std::vector<std::string>& cells = rows.emplace_back();
        for (std::size_t i = 0; i < record.size(); ++i)
            cells.emplace_back(record.field(i));
    }
    return rows;
}

std::string fixture(std::string_view name)
{
    const std::string path = std::string(TARVELLO_PRICELIST_FIXTURES) + '/' + std::string(name);
    std::ifstream file(path, std::ios::binary);
    EXPECT_TRUE(file) << "missing fixture " << path;
    return std::string(std::istreambuf_iterator<char>(file), {});
}

PriceListOptions with_defaults()
{
    PriceListOptions options;
    options.defaults = {30.0, 21.0, 0.0};
    return options;
}

} // namespace tarvello::pricelist::testing
