/*
 * Checks how a price in whole cents moves to an amount that fits a rule: one with a given ending,
 * or a multiple of a given amount. Hand-worked tables come first, then a list found by brute force
 * is compared with apply_rule over a long run of prices. The later tests cover what comes before
 * that step: turning a double into cents and typed text into a rule, where a refusal arrives as
 * InvalidAmount with its reason.
 */
#include "core/price_ending.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

using namespace tarvello;

namespace {

constexpr PriceRule ending(std::int64_t cents)
{
    return {RuleKind::ending, cents};
}

constexpr PriceRule multiple(std::int64_t cents)
{
    return {RuleKind::multiple, cents};
}

// up, down and nearest are the cents expected for the same price and rule. Where nothing lies at
// or below the price, the three are equal.
struct EndingCase {
    const char* name;
    std::int64_t price;
    PriceRule rule;
    std::int64_t up, down, nearest;
};

// An ending repeats at the smallest power of ten, from 100 up, that is greater than it. So 1,00
// steps by 1000 cents through 100, 1100, 2100 and 3100: from 2500, 2100 is 400 away and 3100 is
// 600 away, and nearest takes 2100.
TEST(ApplyRule, EachDirectionLandsOnTheExpectedCents)
{
    // The rows sit on the edges. A price already on a candidate stays put, an equal distance goes
    // up, and a price with nothing below it goes up even when asked to go down. Zero is not a
    // candidate, so 3 with a multiple of 5 gives 5.
    const EndingCase cases[] = {
        {",99 between two endings", 1650, ending(99), 1699, 1599, 1699},  // 49 up, 51 down
        {",99 tie goes up", 1649, ending(99), 1699, 1599, 1699},          // 50 either way
        {",99 just past an ending", 1600, ending(99), 1699, 1599, 1599},
        {",99 on an ending", 1699, ending(99), 1699, 1699, 1699},
        {",99 smallest price", 1, ending(99), 99, 99, 99},  // nothing below: up
        {",99 just below the first", 98, ending(99), 99, 99, 99},
        {",99 zero price", 0, ending(99), 99, 99, 99},
        {",99 negative price", -500, ending(99), 99, 99, 99},
        {",95", 24616, ending(95), 24695, 24595, 24595},
        {",90 on the step's edge", 24600, ending(90), 24690, 24590, 24590},
        {",50", 24675, ending(50), 24750, 24650, 24650},
        {",05 steps by a unit", 150, ending(5), 205, 105, 105},
        {"0,01 steps by a unit", 250, ending(1), 301, 201, 201},  // 49 down, 51 up
        {"1,00 steps by ten", 2500, ending(100), 3100, 2100, 2100},
        {"9,99 below its first", 500, ending(999), 999, 999, 999},
        {"9,99 a list price", 24616, ending(999), 24999, 23999, 24999},
        {"99,99", 12345, ending(9999), 19999, 9999, 9999},
        {"999,99 the largest ending", 149999, ending(99999), 199999, 99999, 199999},  // tie
        {"multiple 0,05 on 0,03", 3, multiple(5), 5, 5, 5},  // nothing above zero below it
        {"multiple 0,05", 12, multiple(5), 15, 10, 10},
        {"multiple 0,10 tie goes up", 15, multiple(10), 20, 10, 20},
        {"multiple 0,50 on a multiple", 2450, multiple(50), 2450, 2450, 2450},
        {"multiple 1", 24616, multiple(100), 24700, 24600, 24600},
        {"multiple 0,03", 100, multiple(3), 102, 99, 99},
        {"multiple 0,05 zero price", 0, multiple(5), 5, 5, 5},
        {"multiple at the largest price", max_price_cents, multiple(1), max_price_cents,
         max_price_cents, max_price_cents},
        {",99 at the largest price", max_price_cents, ending(99), max_price_cents,
         max_price_cents, max_price_cents},
    };
    for (const EndingCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(apply_rule(c.price, c.rule, Direction::up), c.up);
        EXPECT_EQ(apply_rule(c.price, c.rule, Direction::down), c.down);
        EXPECT_EQ(apply_rule(c.price, c.rule, Direction::nearest), c.nearest);
    }
}

// A price that is itself a candidate counts as its own below, as 1699 does here. Below is empty
// for 98 with the ending 99, the case in which apply_rule goes up instead.
TEST(CandidatesAround, BelowIsMissingOnlyBeforeTheFirstCandidate)
{
    EXPECT_EQ(candidates_around(1650, ending(99)).below, 1599);
    EXPECT_EQ(candidates_around(1650, ending(99)).above, 1699);
    EXPECT_EQ(candidates_around(1699, ending(99)).below, 1699);
    EXPECT_EQ(candidates_around(98, ending(99)).below, std::nullopt);
    EXPECT_EQ(candidates_around(99, ending(99)).below, 99);
    EXPECT_EQ(candidates_around(4, multiple(5)).below, std::nullopt);
    EXPECT_EQ(candidates_around(5, multiple(5)).below, 5);
}

// Every candidate of the rule up to `last`, found by testing each amount against the
// rule's definition, not by the arithmetic apply_rule uses.
std::vector<std::int64_t> candidates_up_to(PriceRule rule, std::int64_t last)
{
    std::int64_t step = rule.cents;
    if (rule.kind == RuleKind::ending) {
        // Grows until it exceeds the ending: 99 keeps 100, 100 needs 1000 and 99999 needs 100000.
        // A smaller step would change the ending's own digits from one candidate to the next, as
        // 100, 200, 300 would.
        for (step = 100; step <= rule.cents;)
            step *= 10;
    }
    std::vector<std::int64_t> found;
    for (std::int64_t amount = 1; amount <= last; ++amount) {
        const bool candidate = rule.kind == RuleKind::ending
                                   ? amount >= rule.cents && (amount - rule.cents) % step == 0
                                   : amount % rule.cents == 0;
        if (candidate)
            found.push_back(amount);
    }
    return found;
}

TEST(ApplyRule, EveryCentPriceToAThousandGetsTheRightCandidate)
{
    constexpr std::int64_t last_price = 100'000;  // 1,000.00
    const PriceRule rules[] = {ending(99),  ending(95),   ending(90),  ending(50), ending(5),
                               ending(1),   ending(100),  ending(999), ending(9999),
                               ending(99999), multiple(5), multiple(10), multiple(50),
                               multiple(100), multiple(500), multiple(1000), multiple(3),
                               multiple(100000)};
    for (const PriceRule& rule : rules) {
        // The parentheses are needed because + binds tighter than ?:. Without them the number
        // would join the second text alone, and an ending would be traced without its amount.
        SCOPED_TRACE((rule.kind == RuleKind::ending ? "ending " : "multiple ") + std::to_string(rule.cents));
        // Far enough past the last price that the candidate above it is in the list.
        const std::vector<std::int64_t> all = candidates_up_to(rule, 2 * last_price + 200'000);
        std::size_t next = 0;  // the first candidate not below the price
        int failures = 0;
        for (std::int64_t price = 1; price <= last_price && failures < 5; ++price) {
            // There is no bounds check, so the list must outrun the prices. The furthest candidate
            // reached is 199999, for the ending 99999 at price 100000, and the list runs to
            // 400000. Check this again before raising last_price or adding a rule with a larger
            // step.
            while (all[next] < price)
                ++next;
            const std::int64_t above = all[next];
            // On a candidate, below is the price itself. Otherwise the entry before next is the
            // largest candidate under the price, and next at 0 means there is none.
            const std::optional<std::int64_t> below =
                above == price ? std::optional(above)
                               : next > 0 ? std::optional(all[next - 1]) : std::nullopt;
            // The strict comparison sends ties up: 1649 is 50 from both 1599 and 1699, so above is
            // taken.
            const std::int64_t nearest =
                below && price - *below < above - price ? *below : above;
            // Keep this in the same order as directions, since one index reads both. Down falls
            // back to above when nothing lies below.
            const std::int64_t expected[] = {above, below.value_or(above), nearest};
            const Direction directions[] = {Direction::up, Direction::down, Direction::nearest};
            for (int d = 0; d < 3; ++d) {
                const std::int64_t got = apply_rule(price, rule, directions[d]);
                if (got != expected[d]) {
                    ++failures;
                    ADD_FAILURE() << "price " << price << ", " << qPrintable(direction_name(directions[d]))
                                  << ": " << got << " instead of " << expected[d];
                }
            }
        }
    }
}

// The cents follow the exact value the double holds, not the decimal typed. 2.675 is stored
// slightly under the half and gives 267, 0.005 slightly over it and gives 1, while 0.125 is exact
// in binary and goes to the even 12.
TEST(Fixed2Cents, TakesTheCentsFormatFixed2Shows)
{
    const struct {
        const char* name;
        double value;
        std::optional<std::int64_t> cents;
    } cases[] = {
        {"window's price", 172.857142857142857, 17286},
        {"stored below the half", 2.675, 267},
        {"true binary tie to even", 0.125, 12},
        {"true binary tie to even, up", 0.375, 38},
        {"stored above the half", 0.005, 1},
        {"negative", -16.004, -1600},
        {"negative zero", -0.004, 0},
        {"largest", 9'999'999'999'999.99, max_price_cents},
        {"rounds past the largest", 9'999'999'999'999.996, std::nullopt},
        {"too large", 1e300, std::nullopt},
        {"NaN", std::nan(""), std::nullopt},
        {"infinity", std::numeric_limits<double>::infinity(), std::nullopt},
        {"minus infinity", -std::numeric_limits<double>::infinity(), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fixed2_cents(c.value), c.cents);
    }
}

// One decimal counts tenths, so 0,5 is 50 cents. The digits may be missing on one side of the
// separator, as in ,99 and 10, but not on both. Outer spaces and leading zeros do not change the
// amount.
TEST(ParseRule, ReadsAmountsWithACommaOrAPoint)
{
    const struct {
        const char16_t* text;
        RuleKind kind;
        std::int64_t cents;
    } cases[] = {
        {u"0,99", RuleKind::ending, 99},
        {u"0.99", RuleKind::ending, 99},
        {u",99", RuleKind::ending, 99},
        {u".95", RuleKind::ending, 95},
        {u" 9,99\u00a0", RuleKind::ending, 999},
        {u"0,5", RuleKind::ending, 50},
        {u"0,05", RuleKind::multiple, 5},
        {u"1", RuleKind::multiple, 100},
        {u"10,", RuleKind::multiple, 1000},
        {u"999,99", RuleKind::ending, 99999},
        {u"\u0660,\u0669\u0669", RuleKind::ending, 99},  // Arabic-Indic digits
        {u"0009999999999999,99", RuleKind::multiple, max_price_cents},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
        const PriceRule rule = parse_rule(c.text, c.kind);
        EXPECT_EQ(rule.kind, c.kind);
        EXPECT_EQ(rule.cents, c.cents);
    }
}

// Reasons are compared word for word, so a changed message must be changed here too. An ending has
// to stay under 1000, while a multiple may go up to max_price_cents: 10000000000000 is one cent
// past that. A long text is quoted by its first twenty characters and an ellipsis.
TEST(ParseRule, RefusesEveryOtherTextWithItsReason)
{
    const std::string not_an_amount = " no es un importe como 0,99 o 0.99, con dos decimales como mucho";
    const struct {
        const char16_t* text;
        RuleKind kind;
        std::string reason;
    } cases[] = {
        {u"", RuleKind::ending, "falta el importe"},
        {u"   ", RuleKind::multiple, "falta el importe"},
        {u"0", RuleKind::ending, "la terminación debe ser mayor que 0 y menor que 1000"},
        {u"0,00", RuleKind::ending, "la terminación debe ser mayor que 0 y menor que 1000"},
        {u"1000", RuleKind::ending, "la terminación debe ser mayor que 0 y menor que 1000"},
        {u"0", RuleKind::multiple, "el múltiplo debe ser mayor que 0"},
        {u",", RuleKind::ending, "«,»" + not_an_amount},
        {u"0,999", RuleKind::ending, "«0,999»" + not_an_amount},
        {u"-0,99", RuleKind::ending, "«-0,99»" + not_an_amount},
        {u"+1", RuleKind::multiple, "«+1»" + not_an_amount},
        {u"1.000,50", RuleKind::multiple, "«1.000,50»" + not_an_amount},
        {u"1e2", RuleKind::multiple, "«1e2»" + not_an_amount},
        {u"0, 99", RuleKind::ending, "«0, 99»" + not_an_amount},
        {u"nan", RuleKind::multiple, "«nan»" + not_an_amount},
        {u"12345678901234567890123456", RuleKind::multiple, "el importe es demasiado grande"},
        {u"10000000000000", RuleKind::multiple, "el importe es demasiado grande"},
        {u"abcdefghijklmnopqrstuvwxyz", RuleKind::multiple, "«abcdefghijklmnopqrst…»" + not_an_amount},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
        try {
            parse_rule(c.text, c.kind);
            ADD_FAILURE() << "accepted";
        } catch (const InvalidAmount& refused) {
            EXPECT_EQ(refused.what(), c.reason);
        }
    }
}

TEST(ParseAmountCents, HostileTextIsRefusedQuickly)
{
    // A million nines are far beyond what 64-bit cents can hold and must be refused, not wrapped
    // round. The million zeros below show that length alone is no reason to refuse: what is left
    // is 99.
    const QString long_digits(1'000'000, QLatin1Char('9'));
    EXPECT_THROW(parse_amount_cents(long_digits), InvalidAmount);
    const QString long_zeros = QString(1'000'000, QLatin1Char('0')) + QStringLiteral(",99");
    EXPECT_EQ(parse_amount_cents(long_zeros), 99);
}

} // namespace
