#include "kelo/dsp/Panner.h"

namespace kelo
{

void Panner::reset() noexcept
{
    pan.reset (rampLength);
}

void Panner::setPan (float position) noexcept
{
    if (! juce::approximatelyEqual (position, pan.getTargetValue()))
        pan.setTargetValue (position);
}

void Panner::process (juce::AudioBuffer<float>& buffer, int start, int numSamples) noexcept
{
    jassert (buffer.getNumChannels() >= 2 && start >= 0 && start + numSamples <= buffer.getNumSamples());

    if (buffer.getNumChannels() < 2)
        return;

    auto* left = buffer.getWritePointer (0, start);
    auto* right = buffer.getWritePointer (1, start);

    for (int n = 0; n < numSamples; ++n)
    {
        const auto angle = pan.getNextValue() * 1.5707964f;
        left[n] *= juce::dsp::FastMathApproximations::cos (angle) * gain;
        right[n] *= juce::dsp::FastMathApproximations::sin (angle) * gain;
    }
}

} // namespace kelo
