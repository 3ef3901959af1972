#pragma once

// Doubles compared completely, as the number and price tests need them.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <ios>

// Same sign bit and same value, or both NaN with the same sign bit. Unlike ==, tells -0.0
// from 0.0 and matches NaN.
inline testing::AssertionResult same_double(double actual, double expected)
{
    const bool same = std::isnan(actual) && std::isnan(expected)
                          ? std::signbit(actual) == std::signbit(expected)
                          : std::bit_cast<std::uint64_t>(actual)
                                == std::bit_cast<std::uint64_t>(expected);
    if (same)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << std::hexfloat << actual << " is not " << expected;
}
