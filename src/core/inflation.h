#pragma once

// The calculation behind the inflation window: the change from a previous price to the
// current one, as a percentage of the previous price and as an amount.

#include <optional>

namespace tarvello {

// The change from a previous price to the current one, each part rounded to cents.
struct Inflation {
    double percent;    // round2((actual - anterior) / anterior * 100)
    double difference; // round2(actual - anterior)
};

// The change from anterior to actual, each part one double expression rounded by round2 (so
// a fall too small for a cent keeps its sign: -0.0); nothing unless both prices are above
// zero (a NaN price gives nothing). The prices are used as given, not rounded first.
// compute_inflation(110, 100) == Inflation{10.0, 10.0}
std::optional<Inflation> compute_inflation(double actual, double anterior);

} // namespace tarvello
