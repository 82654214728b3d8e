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

    // Local copies: the samples written cannot alias them, so they stay in registers.
    auto ramp = pan;
    const auto g = gain;
    int n = 0;
    for (; n < numSamples && ramp.isSmoothing(); ++n)
    {
        const auto angle = ramp.getNextValue() * 1.5707964f;
        left[n] *= juce::dsp::FastMathApproximations::cos (angle) * g;
        right[n] *= juce::dsp::FastMathApproximations::sin (angle) * g;
    }

    // Once the glide has ended every sample gets the same two factors.
    if (n < numSamples)
    {
        const auto angle = ramp.getTargetValue() * 1.5707964f;
        const auto gl = juce::dsp::FastMathApproximations::cos (angle) * g;
        const auto gr = juce::dsp::FastMathApproximations::sin (angle) * g;
        for (; n < numSamples; ++n)
        {
            left[n] *= gl;
            right[n] *= gr;
        }
    }
    pan = ramp;
}

} // namespace kelo
