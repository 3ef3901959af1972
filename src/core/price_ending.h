#pragma once

// Commercial price endings: moving a price in whole cents onto the next price a shop would
// put on the shelf (245,99, 249,00, a multiple of 0,05). Everything here is integer cents,
// so a price already on an ending stays exactly there and a tie is a tie.
//
// A list row or a window starts from the final price it shows:
//   std::optional<std::int64_t> p = fixed2_cents(figures.valor_final);   // 24616
//   apply_rule(*p, parse_rule(u"0,99", RuleKind::ending), Direction::up) == 24699

#include "core/number_text.h"

#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>
#include <stdexcept>

namespace tarvello {

// The largest price, in cents, that the rules and the shopper's price work with:
// 9,999,999,999,999.99. Its double and every sum of two such amounts are exact.
inline constexpr std::int64_t max_price_cents = 999'999'999'999'999;

// The double nearest to cents / 100: from_cents(1799) == 17.99 (the double of "17.99").
inline double from_cents(std::int64_t cents)
{
    return static_cast<double>(cents) / 100;
}

// Thrown for an amount the user typed that cannot be used; what() is the reason in
// Spanish, UTF-8, one line without a capital or a full stop, for "Importe: <reason>".
class InvalidAmount : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// Reads an amount of money typed by a user: digits with an optional decimal comma or point
// and at most two decimals (",99", "0.99", "9,99", "12", "12,5"), surrounding white space
// ignored, any Unicode decimal digit read as its ASCII digit. No sign, no grouping, no
// exponent. Throws InvalidAmount for anything else, for empty text and for more than
// max_price_cents.
// parse_amount_cents(u" 9,99 ") == 999, parse_amount_cents(u".5") == 50
std::int64_t parse_amount_cents(QStringView text);

// How a rule makes its candidates from its amount X.
enum class RuleKind {
    ending,    // X + k·S, k >= 0, S the smallest of 1, 10, 100, 1000 above X: 0,99 gives
               // 0,99, 1,99, 2,99...; 9,99 gives 9,99, 19,99, 29,99...
    multiple,  // k·X, k >= 1: 0,05 gives 0,05, 0,10, 0,15...
};

struct PriceRule {
    RuleKind kind;
    std::int64_t cents;  // X: 1 to 99,999 for an ending, 1 to max_price_cents for a multiple
};

// parse_amount_cents checked for the kind: an ending must lie strictly between 0 and 1000,
// a multiple must be above 0. Throws InvalidAmount with the reason.
// parse_rule(u",95", RuleKind::ending) == PriceRule{RuleKind::ending, 95}
// parse_rule(u"1000", RuleKind::ending) throws "la terminación debe ser mayor que 0 y menor que 1000"
PriceRule parse_rule(QStringView text, RuleKind kind);

// The candidates on either side of a price. below is the largest candidate not above the
// price that is above zero, when there is one; above is the smallest candidate not below
// it. A price on a candidate has it on both sides.
// candidates_around(1650, {ending, 99}) == {1599, 1699}; (1699, ...) == {1699, 1699};
// (50, {ending, 99}) == {nothing, 99}; (3, {multiple, 5}) == {nothing, 5}
struct RuleCandidates {
    std::optional<std::int64_t> below;
    std::int64_t above;
};
RuleCandidates candidates_around(std::int64_t price_cents, PriceRule rule);

enum class Direction {
    up,       // "arriba", the default: the smallest candidate not below the price
    down,     // "abajo": the largest not above it that is above zero; up when there is none
    nearest,  // "cercano": whichever is closer; a tie goes up
};

// The name a user reads and types for a direction: "arriba", "abajo", "cercano".
QString direction_name(Direction direction);

// The candidate the direction picks; price_cents may be any value of fixed2_cents (a
// price at or below zero gets the first candidate).
// apply_rule(1649, {ending, 99}, Direction::nearest) == 1699 (a tie: 50 cents either way)
// apply_rule(1648, {ending, 99}, Direction::nearest) == 1599
std::int64_t apply_rule(std::int64_t price_cents, PriceRule rule, Direction direction);

} // namespace tarvello
