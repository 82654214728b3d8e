#include "kelo/dsp/ModulatedDelay.h"
#include "kelo/dsp/RampSteps.h"

namespace kelo
{

namespace
{
// Keeps the low end out of the feedback, so long feedback settings do not boom.
constexpr float feedbackHighPassHz = 150.0f;
constexpr float feedbackHighPassQ = 0.71f;
} // namespace

void ModulatedDelay::prepareLine (const juce::dsp::ProcessSpec& spec, float maxDelaySamples, double mixRampSeconds)
{
    delayLine.prepare (spec);
    delayLine.setMaximumDelayInSamples ((int) maxDelaySamples + 1);

    feedbackFilter.prepare (spec);
    feedbackFilter.setFilterType (HighPass);
    feedbackFilter.setCutoff (feedbackHighPassHz);
    feedbackFilter.setResonance (feedbackHighPassQ);

    depthRamp.setCurrentAndTargetValue (0.5f);
    feedbackRamp.setCurrentAndTargetValue (0.0f);
    reset();

    mixRamp.reset (rampSteps (sampleRate, mixRampSeconds));
}

void ModulatedDelay::reset() noexcept
{
    delayLine.reset();
    feedbackFilter.reset();
    feedbackRamp.reset (rampSteps (sampleRate, 0.015f));
    depthRamp.reset (rampSteps (sampleRate, 0.015f));
}

} // namespace kelo
