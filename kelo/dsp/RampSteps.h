#pragma once

#include <cmath>

namespace kelo
{

/** Number of steps of a ramp lasting the given time: floor (sampleRate x seconds) in
    double precision. Callers pass their times as float literals where the sound was
    voiced that way: 0.015f widened is a hair below 0.015, so 15 ms at 48 kHz is 719
    steps, not 720 (any thread). */
inline int rampSteps (double sampleRate, double seconds) noexcept
{
    return (int) std::floor (sampleRate * seconds);
}

} // namespace kelo
