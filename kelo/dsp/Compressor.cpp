/*
 * Turns the compressor's settings into the values its per-sample code in the header reads. Each
 * band setter stores a plain value, and update derives squared thresholds, log-domain exponents
 * and envelope coefficients from it. gatherCurves then lays the three bands side by side in vector
 * lanes, but only once curvesStale says a setting may have changed. prepare has to run before
 * processing, since the envelope coefficients and ramp lengths depend on the sample rate.
 */
#include "kelo/dsp/Compressor.h"

namespace kelo
{

namespace
{
// Band and output gains glide over 30 ms.
constexpr float rampSeconds = 0.03f;

struct BandDefaults
{
    // The table below fills these by position, so the order matters; gainADb applies before the
    // band's compressor, bandGainDb after it, and times are in seconds.
    float gainADb, bandGainDb, attack, release, lowThresholdDb, highThresholdDb, upwardRatio, downwardRatio;
};

// Low, mid, high: aggressive upward and downward settings with built-in make-up gain.
constexpr BandDefaults bandDefaults[] = {
    { 5.2f, 10.3f, 0.0478f, 0.282f, -40.8f, -34.3f, 4.17f, 66.7f },
    { 5.2f, 5.7f, 0.0224f, 0.282f, -41.8f, -30.2f, 4.17f, 66.7f },
    { 5.2f, 10.3f, 0.0147f, 0.26f, -40.8f, -32.7f, 4.17f, 200.0f },
};
} // namespace

//==============================================================================
void Compressor::Band::prepare (const juce::dsp::ProcessSpec& spec)
{
    // Must precede update, which builds both coefficients from it; at 48 kHz it is about -0.1309.
    expFactor = -2.0 * juce::MathConstants<double>::pi * 1000.0 / spec.sampleRate;
    resetEnvelope();
    update();
}

namespace
{
// One-pole coefficient of a time in milliseconds; times below a microsecond follow at once.
float ballisticsCoefficient (double expFactor, float milliseconds) noexcept
{
    // At 48 kHz the low band's 47.8 ms attack gives exp (-0.1309 / 47.8), about 0.9973, so a
    // rising envelope closes 0.27 % of its gap per sample. The early 0 also avoids dividing by a
    // zero time.
    return milliseconds < 1.0e-3f ? 0.0f : (float) std::exp (expFactor / (double) milliseconds);
}

// log2 of a threshold; a threshold of 0 (-100 dB and below) is held at 2^-126 so the curve stays finite.
float log2Of (float threshold) noexcept
{
    return (float) std::log2 ((double) juce::jmax (threshold, 1.17549435e-38f));
}
} // namespace

void Compressor::Band::update() noexcept
{
    inverseLowThreshold = 1.0f / lowThreshold;
    inverseUpwardRatio = 1.0f / upwardRatio;
    inverseHighThreshold = 1.0f / highThreshold;
    inverseDownwardRatio = 1.0f / downwardRatio;

    // Squared so they compare directly with the mean square, without a root.
    lowThresholdSquared = lowThreshold * lowThreshold;
    highThresholdSquared = highThreshold * highThreshold;
    log2LowThreshold = log2Of (lowThreshold);
    log2HighThreshold = log2Of (highThreshold);
    // Slope of the gain in the log domain: a ratio of 4.17 gives about -0.76, so an envelope 10 dB
    // under the low threshold is raised by 7.6 dB.
    upwardExponent = inverseUpwardRatio - 1.0f;
    downwardExponent = inverseDownwardRatio - 1.0f;

    attackCoefficient = ballisticsCoefficient (expFactor, 1000.0f * attackSeconds);
    releaseCoefficient = ballisticsCoefficient (expFactor, 1000.0f * releaseSeconds);
}

void Compressor::Band::setAttack (float seconds) noexcept        { attackSeconds = seconds; update(); }
void Compressor::Band::setRelease (float seconds) noexcept       { releaseSeconds = seconds; update(); }
void Compressor::Band::setUpwardRatio (float ratio) noexcept     { upwardRatio = ratio; update(); }
void Compressor::Band::setDownwardRatio (float ratio) noexcept   { downwardRatio = ratio; update(); }
void Compressor::Band::setLowThresholdDb (float db) noexcept     { lowThreshold = juce::Decibels::decibelsToGain (db); update(); }
void Compressor::Band::setHighThresholdDb (float db) noexcept    { highThreshold = juce::Decibels::decibelsToGain (db); update(); }

void Compressor::Band::resetEnvelope() noexcept
{
    for (auto& ms : meanSquare)
        ms = 0.0f;
}

//==============================================================================
void Compressor::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;

    for (int b = 0; b < numBands; ++b)
    {
        bands[b].prepare (spec);
        gainsA[b] = 1.0f;
        bandGains[b].setCurrentAndTargetValue (1.0f);
        bandOn[b] = 1.0f;
    }

    splitter.prepare (spec);
    setDefaults();
    splitter.reset();
    // Comes after setDefaults has set the targets, so the band gains start at their defaults
    // instead of gliding up from 1.
    resetRamps();
}

void Compressor::setDefaults() noexcept
{
    // The loops below reach the bands directly, not through getBand, so the flag has to be raised
    // here.
    curvesStale = true;
    splitter.setLowCrossover (83.3f);
    splitter.setHighCrossover (2500.0f);

    for (auto& band : bands)
        band.resetEnvelope();

    for (int b = 0; b < numBands; ++b)
    {
        const auto& d = bandDefaults[b];
        gainsA[b] = juce::Decibels::decibelsToGain (d.gainADb);
        // Only the target moves, so on a running compressor this gain glides while gainsA jumps at
        // once.
        bandGains[b].setTargetValue (juce::Decibels::decibelsToGain (d.bandGainDb));
    }

    for (int b = 0; b < numBands; ++b)
    {
        const auto& d = bandDefaults[b];
        auto& band = bands[b];
        band.setAttack (d.attack);
        band.setRelease (d.release);
        band.setLowThresholdDb (d.lowThresholdDb);
        band.setHighThresholdDb (d.highThresholdDb);
        band.setUpwardRatio (d.upwardRatio);
        band.setDownwardRatio (d.downwardRatio);
    }
}

void Compressor::gatherCurves() noexcept
{
    const Band::Curve<float> one[numBands] { bands[0].curve(), bands[1].curve(), bands[2].curve() };
    // Lane 3 carries no signal; a fade level of 1 keeps its unused fade finite.
    using C = Band::Curve<float>;
    using L = Band::Curve<Lanes>;
    using W = Band::Curve<WideLanes>;
    auto gather = [&] (float C::*field, Lanes L::*lanes, WideLanes W::*wide, float idle)
    {
        const Lanes v { one[0].*field, one[1].*field, one[2].*field, idle };
        curves.*lanes = v;
        // Lanes 4 to 7 repeat low, mid, high, idle, and so on, matching the four channel-frames
        // processStereo loads per wide vector.
        for (int i = 0; i < 16; ++i)
            (wideCurves.*wide)[i] = v[i % 4];
    };
    gather (&C::attack, &L::attack, &W::attack, 0.0f);
    gather (&C::release, &L::release, &W::release, 0.0f);
    gather (&C::lowSquared, &L::lowSquared, &W::lowSquared, 0.0f);
    gather (&C::highSquared, &L::highSquared, &W::highSquared, 0.0f);
    gather (&C::log2Low, &L::log2Low, &W::log2Low, 0.0f);
    gather (&C::log2High, &L::log2High, &W::log2High, 0.0f);
    gather (&C::upward, &L::upward, &W::upward, 0.0f);
    gather (&C::downward, &L::downward, &W::downward, 0.0f);
    gather (&C::fadeLevel, &L::fadeLevel, &W::fadeLevel, 1.0f);
    gather (&C::fadeSquared, &L::fadeSquared, &W::fadeSquared, 1.0f);
    // Later changes through a reference kept from getBand go unnoticed until getBand or
    // setDefaults raises the flag again.
    curvesStale = false;
}

void Compressor::resetRamps() noexcept
{
    // The step count is rounded down and 0.03f lies just under 0.03, so 48 kHz gives 1439 steps,
    // not 1440.
    for (auto& ramp : bandGains)
        ramp.reset (sampleRate, (double) rampSeconds);
    outputGain.reset (sampleRate, rampSeconds);
}

void Compressor::reset() noexcept
{
    splitter.reset();
    resetRamps();
}

} // namespace kelo
