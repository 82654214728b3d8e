#include "kelo/dsp/Chorus.h"
#include "kelo/dsp/PhaseAndTempo.h"

namespace kelo
{

void Chorus::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;

    minDelay = (float) (sampleRate * 0.0075f);
    maxDelay = (float) (sampleRate * 0.02f);
    halfRange = (maxDelay - minDelay) * 0.5f;
    centre = halfRange + minDelay;

    prepareLine (spec, maxDelay, 0.008);
}

void Chorus::setRate (double hz) noexcept
{
    rate = hz;
    phaseIncrement = hz / sampleRate;
}

void Chorus::process (float* const* channels, int startSample, int numSamples) noexcept
{
    for (int n = startSample; n < startSample + numSamples; ++n)
    {
        const auto p = phase;
        wrapPhase (phase + phaseIncrement, phase);

        followMix();
        const auto depth = depthRamp.getNextValue();
        const auto g = feedbackRamp.getNextValue();

        for (int c = 0; c < numChannels; ++c)
        {
            // Every channel after the first runs a quarter cycle ahead.
            const auto lfoPhase = (float) (c == 0 ? p : p + 0.25);
            const auto d = std::sin (lfoPhase * 6.2831855f) * depth * halfRange + centre;
            channels[c][n] = processChannel (c, channels[c][n], d, g);
        }

        advanceLine();
    }
}

} // namespace kelo
