#pragma once

#include <cmath>

namespace kelo
{

/** Steps of a ramp lasting `seconds` at `sampleRate`, rounded down. The seconds
    arrive as single-precision constants and are widened before the product, so
    0.015 s at 48000 Hz gives 719 steps, not 720: ramp lengths stay identical to
    those the presets were voiced with. */
inline int rampSteps (double sampleRate, float seconds) noexcept
{
    return (int) std::floor (sampleRate * (double) seconds);
}

} // namespace kelo
