#pragma once

#include "EffectHelpers.h"
#include <cmath>

/** Small guards the effects share: setter values held to their ranges, and
    feedback states cleared before they decay into denormals. */
namespace ValueGuards
{
/** v inside low..high; NaN and infinities give the fallback. Setters take values
    from hosts and preset files (any thread). */
inline float held (float v, float low, float high, float fallback) noexcept
{
    return juce::jlimit (low, high, EffectHelpers::finiteOr (v, fallback));
}

/** Far below hearing (-300 dB): a state this small is cleared, so a decay ends in
    exact silence instead of denormals (audio thread). */
constexpr float tinyState = 1.0e-15f;

inline void flushTiny (float& state) noexcept
{
    if (std::abs (state) < tinyState)
        state = 0.0f;
}

/** Below this an effect's output sample is flushed, so that a filter's fading
    state does not leave as denormals. */
constexpr float tinySample = 1.0e-25f;

/** y, or 0 when it is below tinySample (audio thread). */
inline float flushedSample (float y) noexcept { return std::abs (y) < tinySample ? 0.0f : y; }
} // namespace ValueGuards
