#include "Source/ui/RandomRangeLimits.h"
#include <gtest/gtest.h>
#include <limits>

TEST (RandomRangeLimits, HandlesKeepTheirGapAndNeverLeaveTheScale)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    const struct { double value; bool upper; double lower, upperLimit, expected; } cases[] = {
        { 0.5, true, 0.2, 0.8, 0.5 },
        { 0.22, true, 0.2, 0.8, 0.25 },  // the upper handle stops 0.05 above the lower
        { 1.4, true, 0.2, 0.8, 1.0 },
        { 0.78, false, 0.2, 0.8, 0.75 }, // the lower handle stops 0.05 below the upper
        { -0.3, false, 0.2, 0.8, 0.0 },
        // Stored limits from elsewhere: too close, out of order, outside 0..1, not numbers.
        { 0.99, true, 0.98, 1.0, 1.0 },
        { 0.5, false, 0.5, 0.02, 0.0 },
        { 0.5, true, 3.0, 1.0, 1.0 },
        { 0.5, false, 0.0, -2.0, 0.0 },
        { 0.5, true, nan, 1.0, 0.5 },
        { nan, true, 0.2, 0.8, 1.0 },
        { nan, false, 0.2, 0.8, 0.0 },
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ (RandomRangeLimits::clampHandle (c.value, c.upper, c.lower, c.upperLimit), c.expected)
            << c.value << (c.upper ? " upper " : " lower ") << c.lower << " " << c.upperLimit;
}
