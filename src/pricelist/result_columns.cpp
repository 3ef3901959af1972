#include "pricelist/result_columns.h"

#include <algorithm>

namespace tarvello::pricelist {

std::size_t previous_results(const std::vector<std::string>& headers)
{
    for (const std::span<const std::string_view> set : known_result_sets) {
        if (headers.size() <= set.size())
            continue;
        const auto tail = headers.end() - static_cast<std::ptrdiff_t>(set.size());
        if (std::equal(tail, headers.end(), set.begin(), set.end()))
            return set.size();
    }
    return 0;
}

} // namespace tarvello::pricelist
