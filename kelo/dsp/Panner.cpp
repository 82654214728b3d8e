/*
 * Pans two channels in place, scaling the left by the cosine and the right by the sine of the
 * position mapped to a quarter turn. While the position glides, process draws it sample by sample
 * in chunks and applyPositions turns it into gains; after that one pair of gains serves the rest.
 * The glide advances only as samples are processed.
 */
#include "kelo/dsp/Panner.h"
#include <juce_dsp/juce_dsp.h>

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

bool Panner::findChannels (juce::AudioBuffer<float>& buffer, int start, int numSamples, float*& left, float*& right) noexcept
{
    jassert (buffer.getNumChannels() >= 2 && start >= 0 && start + numSamples <= buffer.getNumSamples());
    juce::ignoreUnused (numSamples);

    if (buffer.getNumChannels() < 2)
        return false;

    left = buffer.getWritePointer (0, start);
    right = buffer.getWritePointer (1, start);
    return true;
}

void Panner::applyPositions (float* left, float* right, float* positions, int numSamples, float gain) noexcept
{
    // No dependence between samples here, so the rational sine and cosine run in vectors.
    for (int n = 0; n < numSamples; ++n)
    {
        // At 0.5 the angle is a quarter of pi and both factors are about 0.707, so a gain of 1.414
        // brings the centre to unity.
        const auto angle = positions[n] * 1.5707964f;
        left[n] *= juce::dsp::FastMathApproximations::cos (angle) * gain;
        right[n] *= juce::dsp::FastMathApproximations::sin (angle) * gain;
    }
}

void Panner::process (juce::AudioBuffer<float>& buffer, int start, int numSamples) noexcept
{
    float* left = nullptr;
    float* right = nullptr;
    if (! findChannels (buffer, start, numSamples, left, right))
        return;

    // Local copies: the samples written cannot alias them, so they stay in registers.
    auto ramp = pan;
    const auto g = gain;
    float positions[chunkLength];
    int n = 0;
    while (n < numSamples && ramp.isSmoothing())
    {
        // The glide may end inside a chunk; getNextValue then keeps returning the target, so the
        // rest of the chunk is right too.
        const auto count = juce::jmin (chunkLength, numSamples - n);
        for (int k = 0; k < count; ++k)
            positions[k] = ramp.getNextValue();

        applyPositions (left + n, right + n, positions, count, g);
        n += count;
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
    // Without this the next call would repeat the glide from where this one began.
    pan = ramp;
}

} // namespace kelo
