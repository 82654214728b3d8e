#pragma once

/** Where a dragged handle of a knob's random range may go: the upper limit
    between lower + 0.05 and 1, the lower one between 0 and upper - 0.05, the
    bound towards the other handle applied first. Limits read back from a
    preset or state may be out of order, closer than the gap or not numbers at
    all; the result is still always inside 0..1, so no limit the randomiser
    reads ever leaves the knob's scale. */
namespace RandomRangeLimits
{
/** The smallest distance the two limits keep while a handle is dragged. */
inline constexpr double minimumGap = 0.05;

/** The value a handle takes: draggingUpper picks the handle; lower and upper are the stored limits (any thread). */
double clampHandle (double value, bool draggingUpper, double lower, double upper) noexcept;
} // namespace RandomRangeLimits
