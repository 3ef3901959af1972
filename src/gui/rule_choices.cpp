/*
 * Parses a choice's own amount, or the typed text when that is null.
 */
#include "gui/rule_choices.h"

namespace tarvello {

PriceRule rule_of(const RuleChoice& choice, const QString& typed)
{
    return parse_rule(choice.amount ? QString::fromUtf16(choice.amount) : typed, choice.kind);
}

} // namespace tarvello
