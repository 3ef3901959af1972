#pragma once

// The rounding choices the windows offer, in the order their lists show them: the endings
// ,99, ,95, ,90 and ,50, the multiples of 0,05, 0,10, 0,50 and 1, and an ending or a
// multiple of the user's own, typed in "Importe"; and the three directions.

#include "core/price_ending.h"

#include <QString>

#include <array>
#include <optional>

namespace tarvello {

struct RuleChoice {
    const char* caption;     // UTF-8: "Terminación ,99"
    RuleKind kind;
    const char16_t* amount;  // nothing: the amount typed
};

inline constexpr std::array<RuleChoice, 10> rule_choices = {{
    {"Terminación ,99", RuleKind::ending, u",99"},
    {"Terminación ,95", RuleKind::ending, u",95"},
    {"Terminación ,90", RuleKind::ending, u",90"},
    {"Terminación ,50", RuleKind::ending, u",50"},
    {"Múltiplo de 0,05", RuleKind::multiple, u"0,05"},
    {"Múltiplo de 0,10", RuleKind::multiple, u"0,10"},
    {"Múltiplo de 0,50", RuleKind::multiple, u"0,50"},
    {"Múltiplo de 1", RuleKind::multiple, u"1"},
    {"Otra terminación", RuleKind::ending, nullptr},
    {"Otro múltiplo", RuleKind::multiple, nullptr},
}};

inline constexpr std::array<Direction, 3> direction_choices = {Direction::up, Direction::down,
                                                               Direction::nearest};

// The choice's rule, with `typed` as the amount of a choice that has none. Throws
// InvalidAmount as parse_rule does.
// rule_of(rule_choices[0], u"") == PriceRule{RuleKind::ending, 99}
PriceRule rule_of(const RuleChoice& choice, const QString& typed);

} // namespace tarvello
