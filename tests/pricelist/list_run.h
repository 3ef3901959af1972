#pragma once

// Running the engine on a list held in memory, and reading a written list back into cells.

#include "pricelist/price_list.h"

#include <string>
#include <string_view>
#include <vector>

namespace tarvello::pricelist::testing {

struct ListRun {
    std::string output;
    PriceListSummary summary;
    std::vector<RowError> errors;
};

// run_price_list on `input`; the errors in the order reported.
ListRun run_list(std::string_view input, const PriceListOptions& options);

// The records of a list the engine wrote (UTF-8, byte-order mark skipped), as cells.
using Rows = std::vector<std::vector<std::string>>;
Rows read_rows(std::string_view csv, char delimiter);

// The bytes of tests/pricelist/fixtures/<name>.
std::string fixture(std::string_view name);

// Defaults that every list in the tests can use: commission 30, VAT 21, discount 0.
PriceListOptions with_defaults();

} // namespace tarvello::pricelist::testing
