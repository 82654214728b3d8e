/*
 * Sweeps a delay with a sine LFO, working through the audio in chunks. Each chunk first steps the
 * depth ramp and the phase into small arrays, then turns them into delays in samples, which the
 * inherited frame loop applies to the channels.
 */
#include "kelo/dsp/Flanger.h"
#include "kelo/dsp/FastSine.h"
#include "kelo/dsp/PhaseAndTempo.h"

namespace kelo
{

void Flanger::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;

    // At 48 kHz the limits are 28.8 and 480 samples, a range of 451.2.
    minDelay = (float) (sampleRate * 0.0006f);
    maxDelay = (float) (sampleRate * 0.01f);
    range = maxDelay - minDelay;

    prepareLine (spec, maxDelay, 0.008f);
}

void Flanger::setRate (double hz) noexcept
{
    if (hz > 0.0)
    {
        lfoOn = true;
        rate = hz;
        phaseIncrement = hz / sampleRate;
    }
    else
    {
        // Rate and increment are kept, so process goes on stepping the phase while the sweep
        // rests.
        lfoOn = false;
    }
}

void Flanger::setPhase (double newPhase) noexcept { wrapPhase (newPhase, phase); }

void Flanger::process (float* const* channels, int startSample, int numSamples) noexcept
{
    followMix();

    float delay[lfoChunk];
    const float* delays[maxChannels];
    for (auto& d : delays)
        d = delay;

    for (int done = 0; done < numSamples; done += lfoChunk)
    {
        const auto count = juce::jmin (lfoChunk, numSamples - done);

        float phases[lfoChunk], depths[lfoChunk];
        for (int i = 0; i < count; ++i)
        {
            depths[i] = depthRamp.getNextValue();
            phases[i] = (float) phase;
            stepPhase (phase, phaseIncrement);
        }

        // The sweep is a raised sine, 0..1; a stopped LFO rests at its top, so the depth
        // alone sets the delay.
        if (lfoOn)
            for (int i = 0; i < count; ++i)
            {
                // At full depth, phase 0.25 gives v = 1 and the longest delay; phase 0.75 gives v
                // = 0 and the shortest.
                auto v = 0.5f + 0.5f * sinCycles (phases[i]);
                v = LevelMath::select (v > 1.0f, 1.0f, LevelMath::select (v < 0.0f, 0.0f, v));
                delay[i] = depths[i] * range * v + minDelay;
            }
        else
            for (int i = 0; i < count; ++i)
                delay[i] = depths[i] * range + minDelay;

        runFrames (channels, startSample + done, count, delays);
    }
}

} // namespace kelo
