#include "kelo/dsp/Chorus.h"
#include "kelo/dsp/FastSine.h"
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
    followMix();

    float phases[lfoChunk], aheadPhases[lfoChunk], depths[lfoChunk];
    float first[lfoChunk], ahead[lfoChunk];
    // Every channel after the first runs a quarter cycle ahead.
    const float* delays[maxChannels] { first };
    for (int c = 1; c < maxChannels; ++c)
        delays[c] = ahead;

    for (int done = 0; done < numSamples; done += lfoChunk)
    {
        const auto count = juce::jmin (lfoChunk, numSamples - done);

        // The phase accumulates in double, as a long-running LFO must not drift.
        for (int i = 0; i < count; ++i)
        {
            const auto p = phase;
            stepPhase (phase, phaseIncrement);
            phases[i] = (float) p;
            aheadPhases[i] = (float) (p + 0.25);
            depths[i] = depthRamp.getNextValue();
        }

        for (int i = 0; i < count; ++i)
        {
            first[i] = sinCycles (phases[i]) * depths[i] * halfRange + centre;
            ahead[i] = sinCycles (aheadPhases[i]) * depths[i] * halfRange + centre;
        }

        runFrames (channels, startSample + done, count, delays);
    }
}

} // namespace kelo
