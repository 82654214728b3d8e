#pragma once

// Helpers for the delay, modulation and reverb kernel tests.

#include "kelo/dsp/SingleChannelFilter.h"
#include "tests/support/SignalFixtures.h"
#include <JuceHeader.h>
#include <complex>
#include <vector>

namespace reverb_delay_tests
{

/** The chorus and flanger's feedback high-pass, 150 Hz at Q 0.71, settled at its cutoff. */
inline kelo::SingleChannelFilter feedbackHighPass (double sampleRate)
{
    kelo::SingleChannelFilter filter;
    filter.setSampleRate (sampleRate);
    filter.setFilterType (kelo::HighPass);
    filter.setCutoff (150.0f);
    filter.setResonance (0.71f);
    filter.reset();
    return filter;
}

/** Steps a ramp takes to reach a new target: counted on a copy, so the kernel is untouched. */
template <typename Smoothed>
int countRampSteps (Smoothed ramp, float newTarget = 0.123f)
{
    ramp.setTargetValue (newTarget);
    int steps = 0;
    while (ramp.isSmoothing() && steps < 10000000)
    {
        ramp.getNextValue();
        ++steps;
    }
    return steps;
}

/** A stereo buffer with the same signal on both channels. */
inline juce::AudioBuffer<float> stereo (const std::vector<float>& left, const std::vector<float>& right)
{
    juce::AudioBuffer<float> buffer (2, (int) left.size());
    buffer.copyFrom (0, 0, left.data(), (int) left.size());
    buffer.copyFrom (1, 0, right.data(), (int) right.size());
    return buffer;
}

inline juce::AudioBuffer<float> stereo (const std::vector<float>& both) { return stereo (both, both); }

inline std::vector<float> channel (const juce::AudioBuffer<float>& buffer, int c)
{
    return { buffer.getReadPointer (c), buffer.getReadPointer (c) + buffer.getNumSamples() };
}

inline std::vector<float> slice (const std::vector<float>& x, int start, int length)
{
    return { x.begin() + start, x.begin() + start + length };
}

inline float peakOf (const juce::AudioBuffer<float>& buffer, int start, int length)
{
    float p = 0.0f;
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        p = std::max (p, buffer.getMagnitude (c, start, length));
    return p;
}

/** Block sizes that split a long signal unevenly, from a fixed seed. */
inline std::vector<int> randomBlockSizes (int total, int maxBlock, juce::int64 seed = 7)
{
    juce::Random random (seed);
    std::vector<int> sizes;
    for (int done = 0; done < total;)
    {
        const auto n = std::min (total - done, 1 + random.nextInt (maxBlock));
        sizes.push_back (n);
        done += n;
    }
    return sizes;
}

} // namespace reverb_delay_tests
