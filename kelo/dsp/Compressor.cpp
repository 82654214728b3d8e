#include "kelo/dsp/Compressor.h"

namespace kelo
{

namespace
{
// Band and output gains glide over 30 ms.
constexpr float rampSeconds = 0.03f;

struct BandDefaults
{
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
    envelope.prepare (spec);
    update();
}

void Compressor::Band::update() noexcept
{
    inverseLowThreshold = 1.0f / lowThreshold;
    inverseUpwardRatio = 1.0f / upwardRatio;
    inverseHighThreshold = 1.0f / highThreshold;
    inverseDownwardRatio = 1.0f / downwardRatio;
    envelope.setAttackTime (1000.0f * attackSeconds);
    envelope.setReleaseTime (1000.0f * releaseSeconds);
}

void Compressor::Band::setAttack (float seconds) noexcept        { attackSeconds = seconds; update(); }
void Compressor::Band::setRelease (float seconds) noexcept       { releaseSeconds = seconds; update(); }
void Compressor::Band::setUpwardRatio (float ratio) noexcept     { upwardRatio = ratio; update(); }
void Compressor::Band::setDownwardRatio (float ratio) noexcept   { downwardRatio = ratio; update(); }
void Compressor::Band::setLowThresholdDb (float db) noexcept     { lowThreshold = juce::Decibels::decibelsToGain (db); update(); }
void Compressor::Band::setHighThresholdDb (float db) noexcept    { highThreshold = juce::Decibels::decibelsToGain (db); update(); }

void Compressor::Band::resetEnvelope() noexcept
{
    envelope.setLevelCalculationType (juce::dsp::BallisticsFilterLevelCalculationType::RMS);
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
        bandOn[b] = true;
    }

    splitter.prepare (spec);
    setDefaults();
    splitter.reset();
    resetRamps();
}

void Compressor::setDefaults() noexcept
{
    splitter.setLowCrossover (83.3f);
    splitter.setHighCrossover (2500.0f);

    for (auto& band : bands)
        band.resetEnvelope();

    for (int b = 0; b < numBands; ++b)
    {
        const auto& d = bandDefaults[b];
        gainsA[b] = juce::Decibels::decibelsToGain (d.gainADb);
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

void Compressor::resetRamps() noexcept
{
    for (auto& ramp : bandGains)
        ramp.reset (sampleRate, (double) rampSeconds);
    outputGain.reset (sampleRate, rampSeconds);
}

void Compressor::reset() noexcept
{
    splitter.reset();
    resetRamps();
}

float Compressor::processSample (int channel, float x) noexcept
{
    jassert (channel == 0 || channel == 1);

    float v[numBands];
    splitter.split (channel, x, v[0], v[1], v[2]);

    // The envelopes run whatever the amount, so a later amount change meets settled detectors.
    float sum = 0.0f;
    for (int b = 0; b < numBands; ++b)
    {
        const auto gain = bandGains[b].getNextValue();
        const auto on = bandOn[b] ? 1.0f : 0.0f;
        sum += (1.0f - amount) * v[b] + bands[b].gainFor (channel, v[b] * gainsA[b]) * (on * gain) * amount;
    }

    return sum * outputGain.getNextValue (channel);
}

} // namespace kelo
