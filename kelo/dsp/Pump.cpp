#include "Pump.h"

#include "kelo/dsp/PhaseAndTempo.h"
#include "kelo/dsp/RampSteps.h"

#include <cmath>

namespace kelo
{

namespace
{
bool isUsable (double x) noexcept
{
    return std::isfinite (x) && x > 0.0;
}

// The bend of a rational curve: m = 0.5 gives a straight line, towards 1 it rises
// early, towards 0 it rises late.
double bend (double m) noexcept
{
    return (2.0 * m - 1.0) / (1.0 - m);
}
} // namespace

Pump::Pump()
{
    // A fast rise from 0 to full level in the first half of the cycle.
    addCurve (0.0, 0.5, 1.0, 1.0, 0.689, 0.0);
    // A slow rise to 0.753 in the first half, then on to full level.
    addCurve (0.0, 0.5, 0.753, 1.0, -0.689, 0.257);
}

void Pump::addCurve (double a, double b, double c, double d, double e, double f)
{
    const auto k1 = bend ((e + 1.0) / 2.0);
    const auto k2 = bend ((f + 1.0) / 2.0);

    std::vector<double> x, y;
    x.reserve ((size_t) numPoints + 1);
    y.reserve ((size_t) numPoints + 1);

    for (int i = 0; i < numPoints; ++i)
    {
        const auto l = (double) i / (double) (numPoints - 1);
        x.push_back ((double) i / (double) numPoints);

        if (l < b)
        {
            const auto r = l / b;
            y.push_back ((c - a) * (k1 + 1.0) * r / (r * k1 + 1.0) + a);
        }
        else
        {
            const auto r = (l - b) / (1.0 - b);
            y.push_back ((d - c) * (k2 + 1.0) * r / (r * k2 + 1.0) + c);
        }
    }

    // Closing the cycle on the first value makes the curve fall back at its very end.
    x.push_back (1.0);
    y.push_back (y.front());

    curves.emplace_back (x, y);
}

void Pump::setSampleRate (double newSampleRate) noexcept
{
    if (! isUsable (newSampleRate))
        return;

    sampleRate = newSampleRate;
    reset();
}

void Pump::reset() noexcept
{
    // Depth follows fast so the amount knob feels direct; shape and smoothing glide
    // over 15 ms so their sweeps stay click-free.
    const auto shortSteps = rampSteps (sampleRate, 0.001f);
    const auto glideSteps = rampSteps (sampleRate, 0.015f);

    depthRamp.reset (shortSteps);
    skewRamp.reset (glideSteps);
    smoothingRamp.reset (glideSteps);
    morphRamp.reset (glideSteps);

    smoother.setState (0.0f);
    smoother.setSmoothing (smoothingRamp.getCurrentValue());
}

void Pump::setShape (double shape) noexcept
{
    const auto x = ((1.0 - shape) * 1.9 * 0.5 - 0.95 + 1.0) * 0.5;
    skewRamp.setTargetValue (bend (x));
}

void Pump::setPeriod (double seconds) noexcept
{
    if (! isUsable (seconds) || ! isUsable (sampleRate))
        return;

    rate = 1.0 / seconds;
    increment = rate / sampleRate;
}

void Pump::syncToTempo (double bpm, double beatsPerCycle, double positionInQuarterNotes) noexcept
{
    if (! isUsable (beatsPerCycle))
        return;

    // beatsToHz gives 0 for a tempo it cannot use.
    const auto newRate = beatsToHz (beatsPerCycle, bpm);
    if (newRate > 0.0 && isUsable (sampleRate))
    {
        rate = newRate;
        increment = rate / sampleRate;
    }

    const auto cycles = positionInQuarterNotes / beatsPerCycle;
    if (std::isfinite (cycles))
    {
        wrapPhase (cycles, phase);
        // Just below a whole cycle before 0 (a count-in) the fraction rounds up to 1.
        if (phase >= 1.0)
            phase = 0.0;
    }
}

float Pump::curveAt (double p, double skew, float morph) const noexcept
{
    const auto q = (skew + 1.0) * p / (skew * p + 1.0);
    const auto e = curves.size() > 0 ? curves[0].evaluate (q) : 0.0;
    const auto f = curves.size() > 1 ? curves[1].evaluate (q) : 0.0;
    return (1.0f - morph) * (float) e + morph * (float) f;
}

void Pump::settleAtPhase() noexcept
{
    smoother.setState (curveAt (phase, skewRamp.getCurrentValue(), morphRamp.getCurrentValue()));
}

void Pump::process (juce::AudioBuffer<float>& buffer) noexcept
{
    const auto numChannels = buffer.getNumChannels();
    const auto numSamples = buffer.getNumSamples();
    auto* const* channels = buffer.getArrayOfWritePointers();

    for (int i = 0; i < numSamples; ++i)
    {
        const auto p = phase;
        wrapPhase (phase + increment, phase);

        const auto k = skewRamp.getNextValue();
        const auto h = morphRamp.getNextValue();
        const auto x = curveAt (p, k, h);

        // The exponential is only worth recomputing while the length moves.
        if (smoothingRamp.isSmoothing())
            smoother.setSmoothing (smoothingRamp.getNextValue());

        const auto y = smoother.process (x);
        const auto d = depthRamp.getNextValue();
        const auto gain = 1.0f - d + d * y;

        for (int c = 0; c < numChannels; ++c)
            channels[c][i] *= gain;
    }
}

} // namespace kelo
