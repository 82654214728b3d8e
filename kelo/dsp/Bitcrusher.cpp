#include "kelo/dsp/Bitcrusher.h"
#include "kelo/dsp/RampSteps.h"
#include <cmath>
#include <ctime>

namespace kelo
{

Bitcrusher::Bitcrusher()
    : noiseState ((std::uint32_t) std::time (nullptr))
{
}

void Bitcrusher::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    numChannels = (int) spec.numChannels;

    // 8 ms keeps mix moves click-free.
    mixRamp.reset (rampSteps (sampleRate, 0.008f));
    reset();
}

void Bitcrusher::reset() noexcept
{
    for (auto& interpolator : interpolators)
        interpolator.reset();

    resetRamps();
}

void Bitcrusher::resetRamps() noexcept
{
    rate.reset (rampSteps (sampleRate, 0.015f));
}

void Bitcrusher::setRate (float ratio) noexcept
{
    jassert (ratio > 0.0f && ratio <= 1.0f);
    rate.setTargetValue (ratio);
}

void Bitcrusher::setBits (int newBits) noexcept
{
    // Beyond 24 bits the grid step underflows a float and the quantiser would divide by zero.
    jassert (newBits > 0 && newBits <= 24);
    bits = newBits;
}

void Bitcrusher::setMix (float newMix) noexcept        { mixValue = newMix; }
void Bitcrusher::setNoiseAmount (float amount) noexcept { noiseAmount = amount; }
void Bitcrusher::setNoiseSeed (std::uint32_t seed) noexcept { noiseState = seed; }

void Bitcrusher::process (float* const* channels, int numSamples) noexcept
{
    const auto scale = std::pow (2.0, (double) bits);
    const auto step = 1.0f / (float) scale;
    const auto usedChannels = juce::jmin (numChannels, 2);

    for (int n = 0; n < numSamples; ++n)
    {
        const auto level = usedChannels == 2 ? (channels[0][n] + channels[1][n]) * 0.5f
                                             : channels[0][n];

        // The state's top 23 bits become the mantissa of a float in [2, 4).
        noiseState = noiseState * 196314165u + 907633515u;
        noiseSample = 2.0f * (1.0f + (float) (noiseState >> 9) / 8388608.0f);

        const auto ratio = (double) rate.getNextValue();

        if (! juce::approximatelyEqual (mixValue, mixRamp.getTargetValue()))
            mixRamp.setTargetValue (mixValue);

        for (int c = 0; c < usedChannels; ++c)
        {
            const auto dry = channels[c][n];
            const auto noisy = dry + (noiseSample - 3.0f) * 0.5f * noiseAmount * level;
            const auto quantised = noisy - std::fmod (noisy, step);

            // One input sample on offer: a ratio above 1 would read zeros, never past the block.
            float reduced = 0.0f;
            interpolators[c].process (ratio, &quantised, &reduced, 1, 1, 0);

            const auto dryShare = mixRamp.getNextValue();
            const auto wetShare = mixRamp.getNextValue();
            channels[c][n] = (1.0f - dryShare) * dry + wetShare * reduced;
        }
    }
}

} // namespace kelo
