/*
 * Checks compute_inflation, which turns a current and a previous price into a percentage and a
 * difference, both rounded to two decimals. One table holds pairs that give a result, the other
 * pairs that give none because a price is zero, negative or NaN.
 */
#include "core/inflation.h"
#include "support/same_double.h"

#include <gtest/gtest.h>

#include <limits>

using namespace tarvello;

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

TEST(Inflation, ChangeFromThePreviousPriceInCents)
{
    // The two results are rounded separately: 0.004 against 1 is a fall of 0.996, shown as -1, yet
    // the percentage stays -99.6 and is not worked out from that -1.
    const struct {
        const char* name;
        double actual;
        double anterior;
        double percent;
        double difference;
    } rows[] = {
        {"rise", 110, 100, 10, 10},
        {"fall", 90, 100, -10, -10},
        {"no change", 100, 100, 0.0, 0.0},
        {"rise below a hundredth of a percent", 500.02, 500, 0.0, 0.02},
        {"fall below a hundredth of a percent", 499.99, 500, -0.0, -0.01},  // keeps its sign
        {"rounded fall", 1, 3, -66.67, -2},
        {"large rise", 900, 0.5, 179900, 899.5},
        // Prices are used as given: rounded to cents first, these would give 0 and 0.1.
        {"price below a cent", 0.004, 1, -99.6, -1},
        {"price with a third decimal", 10.006, 10, 0.06, 0.01},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::optional<Inflation> change = compute_inflation(row.actual, row.anterior);
        // Stops the test on an empty result, since reading through it below would be undefined.
        ASSERT_TRUE(change.has_value());
        EXPECT_TRUE(same_double(change->percent, row.percent));
        EXPECT_TRUE(same_double(change->difference, row.difference));
    }
}

TEST(Inflation, NothingUnlessBothPricesAreAboveZero)
{
    // NaN is neither above zero nor at or below it, so a check for price <= 0 alone would let the
    // last two rows through.
    const struct {
        const char* name;
        double actual;
        double anterior;
    } rows[] = {
        {"zero current price", 0, 5},
        {"negative current price", -5, 5},
        {"zero previous price", 5, 0},
        {"negative zero previous price", 5, -0.0},
        {"negative previous price", 5, -5},
        {"NaN current price", nan, 5},
        {"NaN previous price", 5, nan},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_FALSE(compute_inflation(row.actual, row.anterior).has_value());
    }
}

} // namespace
