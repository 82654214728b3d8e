#include "kelo/dsp/ThreeBandEq.h"

namespace kelo
{

namespace
{
// Output-gain moves glide over 15 ms.
constexpr float eqRampSeconds = 0.015f;

// Built-in make-up per band (low, mid, high): the owner's gains are offsets from these.
constexpr float defaultGainADb[] = { 5.2f, 5.2f, 5.2f };
constexpr float defaultGainBDb[] = { 10.3f, 5.7f, 10.3f };
} // namespace

void ThreeBandEq::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;

    splitter.prepare (spec);
    splitter.setLowCrossover (83.3f);
    splitter.setHighCrossover (2500.0f);

    for (int b = 0; b < numBands; ++b)
    {
        gainsA[b] = juce::Decibels::decibelsToGain (defaultGainADb[b]);
        gainsB[b] = juce::Decibels::decibelsToGain (defaultGainBDb[b]);
        bandOn[b] = true;
    }

    splitter.reset();
    resetRamps();
}

void ThreeBandEq::resetRamps() noexcept
{
    outputGain.reset (sampleRate, eqRampSeconds);
}

void ThreeBandEq::reset() noexcept
{
    splitter.reset();
    resetRamps();
}

} // namespace kelo
