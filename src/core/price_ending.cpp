/*
 * Turns a typed amount into whole cents and moves a price in cents onto a candidate of a
 * commercial rule. parse_rule adds the limits of its kind to parse_amount_cents; the PriceRule it
 * returns goes with a price to apply_rule, which asks candidates_around for the two neighbours and
 * picks one by direction. After parsing, everything is integer arithmetic without shared state.
 * The rule's amount must be above zero, as parse_rule ensures, because a multiple is also the
 * divisor.
 */
#include "core/price_ending.h"

#include "core/number_text.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

namespace tarvello {

namespace {

// Integer digits of max_price_cents in whole units: 9,999,999,999,999.
constexpr std::size_t max_unit_digits = 13;

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

// The value of a run of ASCII digits no longer than max_unit_digits + 2.
std::int64_t digits_value(std::string_view digits)
{
    std::int64_t value = 0;
    for (const char c : digits)
        value = value * 10 + (c - '0');
    return value;
}

// The text for a message: whole when short, else its first 20 characters and "…".
std::string quoted(QStringView text)
{
    constexpr qsizetype shown = 20;
    // A text of 21 characters is shown whole, because cutting one character to add "…" would save
    // nothing.
    if (text.size() <= shown + 1)
        return text.toString().toStdString();
    return text.first(shown).toString().toStdString() + "…";
}

// The step of an ending: the smallest of 1, 10, 100 and 1000 units above it.
std::int64_t ending_step(std::int64_t ending_cents)
{
    std::int64_t step = 100;
    // The test is <= so that an ending equal to a step takes the next one: 99 keeps 100, but 100
    // goes to 1000.
    while (step <= ending_cents)
        step *= 10;
    return step;
}

} // namespace

std::int64_t parse_amount_cents(QStringView text)
{
    const std::string ascii = to_ascii(text.trimmed());
    if (ascii.empty())
        throw InvalidAmount("falta el importe");
    const std::size_t mark = ascii.find_first_of(",.");
    const std::string_view units = std::string_view(ascii).substr(0, mark);
    const std::string_view decimals =
        mark == std::string::npos ? std::string_view() : std::string_view(ascii).substr(mark + 1);
    const auto all_digits = [](std::string_view part) {
        for (const char c : part) {
            if (!is_digit(c))
                return false;
        }
        return true;
    };
    // Inner spaces, signs and a second mark fail the digit test, so "1,000.5" is refused. One side
    // may be empty (",5" or "12."), but not both.
    const bool well_formed = all_digits(units) && all_digits(decimals) && decimals.size() <= 2 &&
                             (!units.empty() || !decimals.empty());
    if (!well_formed) {
        throw InvalidAmount("«" + quoted(text.trimmed()) +
                            "» no es un importe como 0,99 o 0.99, con dos decimales como mucho");
    }
    // Leading zeros do not count towards the digit limit. For "000" the search gives npos, which
    // min clamps to the length because substr throws beyond it; the empty run then reads as 0.
    const std::size_t first_significant = std::min(units.find_first_not_of('0'), units.size());
    const std::string_view significant = units.substr(first_significant);
    if (significant.size() > max_unit_digits)
        throw InvalidAmount("el importe es demasiado grande");
    // At most 13 digits times 100, plus 99, is exactly max_price_cents, so the sum cannot
    // overflow.
    std::int64_t cents = digits_value(significant) * 100;
    if (!decimals.empty())
        cents += digits_value(decimals) * (decimals.size() == 1 ? 10 : 1);
    return cents;
}

PriceRule parse_rule(QStringView text, RuleKind kind)
{
    const std::int64_t cents = parse_amount_cents(text);
    if (kind == RuleKind::ending && !(cents > 0 && cents < 100'000))
        throw InvalidAmount("la terminación debe ser mayor que 0 y menor que 1000");
    if (kind == RuleKind::multiple && cents <= 0)
        throw InvalidAmount("el múltiplo debe ser mayor que 0");
    return PriceRule{kind, cents};
}

RuleCandidates candidates_around(std::int64_t price_cents, PriceRule rule)
{
    // Candidates are first + k·step for whole k >= 0; all of them are above zero.
    const std::int64_t first = rule.cents;
    const std::int64_t step = rule.kind == RuleKind::ending ? ending_step(rule.cents) : rule.cents;
    if (price_cents < first)
        return {std::nullopt, first};
    // The early return keeps the difference from being negative, so the truncating division rounds
    // down. For 1650 and ending 99, 1551 / 100 * 100 is 1500, giving 1599.
    const std::int64_t below = first + (price_cents - first) / step * step;
    return {below, below == price_cents ? below : below + step};
}

QString direction_name(Direction direction)
{
    switch (direction) {
    case Direction::up:
        return QStringLiteral("arriba");
    case Direction::down:
        return QStringLiteral("abajo");
    case Direction::nearest:
        return QStringLiteral("cercano");
    }
    return {};
}

std::int64_t apply_rule(std::int64_t price_cents, PriceRule rule, Direction direction)
{
    const RuleCandidates around = candidates_around(price_cents, rule);
    // With no candidate below, down and nearest also take the first one, so an empty below is not
    // dereferenced further on.
    if (!around.below || direction == Direction::up)
        return around.above;
    if (direction == Direction::down)
        return *around.below;
    return price_cents - *around.below < around.above - price_cents ? *around.below : around.above;
}

} // namespace tarvello
