#include "kelo/dsp/Flanger.h"
#include "kelo/dsp/PhaseAndTempo.h"

namespace kelo
{

namespace
{
constexpr int shapePoints = 256;
constexpr int sineShape = 0;
} // namespace

Flanger::Flanger() : shapes (shapePoints) {}

void Flanger::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;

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
        lfoOn = false;
    }
}

void Flanger::setPhase (double newPhase) noexcept { wrapPhase (newPhase, phase); }

void Flanger::process (float* const* channels, int startSample, int numSamples) noexcept
{
    for (int n = startSample; n < startSample + numSamples; ++n)
    {
        followMix();
        const auto g = feedbackRamp.getNextValue();
        const auto depth = depthRamp.getNextValue();

        // A stopped LFO rests at the top of its sweep, so the depth alone sets the delay.
        const auto v = lfoOn ? shapes.evaluate (sineShape, phase) : 1.0;
        wrapPhase (phase + phaseIncrement, phase);

        const auto d = (float) ((double) (depth * range) * v + minDelay);

        for (int c = 0; c < numChannels; ++c)
            channels[c][n] = processChannel (c, channels[c][n], d, g);

        advanceLine();
    }
}

} // namespace kelo
