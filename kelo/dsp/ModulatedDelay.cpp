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
    // As juce::dsp::DelayLine sizes itself for a maximum delay of (int) maxDelaySamples + 1.
    numChannels = juce::jlimit (0, maxChannels, (int) spec.numChannels);
    const auto storedChannels = juce::jmax (1, numChannels);
    maxLineDelay = juce::jmax (3, (int) maxDelaySamples + 1);
    lineSize = maxLineDelay + 1;
    lineStorage.assign ((size_t) (storedChannels * lineSize), 0.0f);
    for (int c = 0; c < maxChannels; ++c)
        lines[c] = lineStorage.data() + (size_t) (juce::jmin (c, storedChannels - 1) * lineSize);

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
    std::fill (lineStorage.begin(), lineStorage.end(), 0.0f);
    linePos = 0;
    feedbackFilter.reset();
    feedbackRamp.reset (rampSteps (sampleRate, 0.015f));
    depthRamp.reset (rampSteps (sampleRate, 0.015f));
}

} // namespace kelo
