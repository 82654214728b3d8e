#include "RandomRangeLimits.h"
#include <cmath>

namespace RandomRangeLimits
{
namespace
{
double unit (double v, double fallback) noexcept
{
    return std::isfinite (v) ? (v < 0.0 ? 0.0 : v > 1.0 ? 1.0 : v) : fallback;
}
} // namespace

double clampHandle (double value, bool draggingUpper, double lower, double upper) noexcept
{
    // An upper limit above 0.95 would otherwise push the lower handle's floor
    // past 1, and a lower limit above 0.95 the upper handle's.
    const auto low = draggingUpper ? unit (unit (lower, 0.0) + minimumGap, 1.0) : 0.0;
    const auto high = draggingUpper ? 1.0 : unit (unit (upper, 1.0) - minimumGap, 0.0);

    if (! std::isfinite (value))
        return draggingUpper ? high : low;
    if (value < low)
        return low;
    return value > high ? high : value;
}
} // namespace RandomRangeLimits
