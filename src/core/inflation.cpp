#include "core/inflation.h"

#include "core/number_text.h"

namespace tarvello {

std::optional<Inflation> compute_inflation(double actual, double anterior)
{
    // Written so that a NaN on either side fails the test.
    if (!(actual > 0 && anterior > 0))
        return std::nullopt;
    return Inflation{round2(((actual - anterior) / anterior) * 100), round2(actual - anterior)};
}

} // namespace tarvello
