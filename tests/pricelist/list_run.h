#pragma once

// Running the engine on a list held in memory, and reading a written list back into cells.

#include "core/pricing.h"
#include "core/shopper_price.h"
#include "pricelist/price_list.h"

#include <array>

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

// The message a whole list stops with (PriceListError), or "" when it is priced.
std::string stop_message(std::string_view input, const PriceListOptions& options);

// The records of a list the engine wrote (UTF-8, byte-order mark skipped), as cells.
using Rows = std::vector<std::vector<std::string>>;
Rows read_rows(std::string_view csv, char delimiter);

// The bytes of tests/pricelist/fixtures/<name>.
std::string fixture(std::string_view name);

// What the window shows for these four field texts ("2.675"), as the seven result cells of
// a list with `decimal_mark`: captions, "+" and group separators dropped, inf and nan
// empty; all empty when the window shows nothing new (a gate fails).
std::array<std::string, 7> window_cells(const std::array<std::string, 4>& fields, char decimal_mark);

// What the sale-price window shows for these figures (shopper_lines), as the eight
// commercial cells of a list with `decimal_mark`: captions, "%" and group separators
// dropped, a commission or a highest cost that the window says there is none of empty.
std::array<std::string, 8> window_commercial_cells(const ShopperFigures& figures, char decimal_mark);

// Defaults that every list in the tests can use: commission 30, VAT 21, discount 0.
PriceListOptions with_defaults();

} // namespace tarvello::pricelist::testing
