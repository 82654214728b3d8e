#include "kelo/dsp/SmoothedGain.h"

#include <cmath>
#include <limits>

namespace kelo
{

namespace
{
    // JUCE 7's setTargetValue ignores only an exactly equal target; a target within
    // float rounding of the current one must not restart the ramp either.
    bool approximatelyEqual (float a, float b) noexcept
    {
        if (! (std::isfinite (a) && std::isfinite (b)))
            return a == b;

        const auto difference = std::abs (a - b);
        return difference <= std::numeric_limits<float>::min()
            || difference <= std::numeric_limits<float>::epsilon() * std::max (std::abs (a), std::abs (b));
    }
} // namespace

SmoothedGain::SmoothedGain (int initialSteps)
    : rampSteps (initialSteps)
{
    gain.reset (initialSteps);
}

void SmoothedGain::setTarget (float newGain, bool immediately) noexcept
{
    if (immediately)
    {
        gain.setCurrentAndTargetValue (newGain);
        return;
    }

    // Nearly every block asks for the target it already has.
    const auto target = gain.getTargetValue();
    if (newGain != target && ! approximatelyEqual (newGain, target))
        gain.setTargetValue (newGain);
}

void SmoothedGain::reset (int steps) noexcept
{
    if (steps >= 0)
        rampSteps = steps;

    gain.reset (rampSteps);
}

void SmoothedGain::process (juce::AudioBuffer<float>& buffer) noexcept
{
    if (! gain.isSmoothing())
    {
        buffer.applyGain (gain.getTargetValue());
        return;
    }

    auto* const* channels = buffer.getArrayOfWritePointers();
    const auto numChannels = buffer.getNumChannels();

    // A local copy of the ramp: the samples written cannot alias it, so it stays in
    // registers instead of being stored and reloaded on every sample.
    auto ramp = gain;
    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        const auto g = ramp.getNextValue();

        for (int ch = 0; ch < numChannels; ++ch)
            channels[ch][i] *= g;
    }
    gain = ramp;
}

} // namespace kelo
