/*
 * Splits the signal into three bands through an engine, scales each band and blends the result
 * with the input. Band gains and the Amount's dry and wet gains are ramps held here: the setters
 * move their targets, and process steps them once per sample. Output gain and crossovers go
 * directly to the engine. Two sample rates are in play: the inherited one serves the crossover
 * limit and the Amount's ramps, while sampleRateHz, set in prepare, times the band glides.
 */
#include "VEq.h"
#include "EffectHelpers.h"
#include "ValueGuards.h"

namespace
{
// Built-in band make-up (low, mid, high): the band parameters are offsets from these.
constexpr float bandOffsetDb[] = { 10.3f, 5.7f, 10.3f };
// The output gain parameter sits 12 dB above the engine's gain, which the band make-up balances.
constexpr float outputOffsetDb = -12.0f;
// Crossovers stay clear of Nyquist at low rates.
constexpr float maxCrossoverRatio = 0.49f;
// The Amount's dry and wet gains glide this long.
constexpr double mixRampSeconds = 0.05;
} // namespace

VEq::VEq()
{
    // A SmoothedValue without a ramp length jumps to its target, so the bands start right at their
    // make-up gains, the same as a parameter value of 0 dB.
    for (int b = 0; b < kelo::ThreeBandEq::numBands; ++b)
        bandGains[b].setTargetValue (EffectHelpers::decibelsToGain (bandOffsetDb[b]));

    kelo::ParameterList knobs;
    knobs.push_back ({ { "EqAmt", "EQ Amount", "%", { 0.0f, 100.0f, 0.0f, 1.0f }, 100.0f, {} },
                       [this] (float v) { setAmount (v); } });
    knobs.push_back ({ { "EqGain", "EQ Gain", "dB", { -20.0f, 20.0f, 0.0f, 1.0f }, 0.0f, {} },
                       [this] (float v) { setGain (v); } });
    setModulatedParameters (knobs);

    kelo::ParameterList others;
    others.push_back ({ { "EqGHi", "EQ High Band Gain", "dB", { -80.0f, 20.0f, 0.0f, 1.0f }, 0.0f, {} },
                        [this] (float v) { setBandGain (2, v); } });
    others.push_back ({ { "EqGMid", "EQ Mid Band Gain", "dB", { -80.0f, 20.0f, 0.0f, 1.0f }, 0.0f, {} },
                        [this] (float v) { setBandGain (1, v); } });
    others.push_back ({ { "EqGLo", "EQ Low Band Gain", "dB", { -80.0f, 20.0f, 0.0f, 1.0f }, 0.0f, {} },
                        [this] (float v) { setBandGain (0, v); } });
    others.push_back ({ { "EqLmf", "EQ Low-Mid Crossover", "Hz", { 30.0f, 500.0f, 0.0f, 0.33f }, 83.3f, {} },
                        [this] (float v) { setLowCrossover (v); } });
    others.push_back ({ { "EqMhf", "EQ Mid-High Crossover", "Hz", { 1000.0f, 10000.0f, 0.0f, 0.33f }, 2500.0f, {} },
                        [this] (float v) { setHighCrossover (v); } });
    setOtherParameters (std::move (others));

    // The engine's own amount stays at full, because the blend with the input is done in process.
    engine.setAmount (1.0f);
}

//==============================================================================
void VEq::setAmount (float percent) noexcept
{
    // 25 % gives 0.25 wet and 0.75 dry. Both targets move together over ramps of equal length, so
    // the two gains add up to 1 during a glide as well.
    const auto wet = juce::jlimit (0.0f, 1.0f, EffectHelpers::finiteOr (percent, 100.0f) * 0.01f);
    dryGain.setTargetValue (1.0f - wet);
    wetGain.setTargetValue (wet);
}

void VEq::setGain (float decibels) noexcept
{
    // A setting of 0 dB reaches the engine as -12 dB, a gain of about 0.25, and the top of the
    // range as +8 dB.
    const auto dB = juce::jlimit (-20.0f, 20.0f, EffectHelpers::finiteOr (decibels, 0.0f));
    engine.setOutputGain (EffectHelpers::decibelsToGain (dB + outputOffsetDb));
}

void VEq::setBandGain (int band, float decibels) noexcept
{
    // Limited before the offset is added: -80 dB on the mid band ends up at -74.3 dB. The band is
    // used as an index unchecked and must be 0 to 2.
    const auto dB = juce::jlimit (-80.0f, 20.0f, EffectHelpers::finiteOr (decibels, 0.0f));
    bandGains[band].setTargetValue (EffectHelpers::decibelsToGain (dB + bandOffsetDb[band]));
}

float VEq::heldBelowNyquist (float hz) const noexcept
{
    // At 16 kHz the ceiling is 7840 Hz, so a 10000 Hz crossover comes down to that; at 48 kHz it
    // is 23520 Hz and has no effect.
    return juce::jmin (hz, maxCrossoverRatio * (float) sampleRate);
}

void VEq::setLowCrossover (float hz) noexcept
{
    engine.setLowCrossover (heldBelowNyquist (juce::jlimit (30.0f, 500.0f, EffectHelpers::finiteOr (hz, 83.3f))));
}

void VEq::setHighCrossover (float hz) noexcept
{
    // This range starts at 1000 Hz and the low one ends at 500, so at ordinary sample rates the
    // crossovers cannot change places.
    engine.setHighCrossover (heldBelowNyquist (juce::jlimit (1000.0f, 10000.0f, EffectHelpers::finiteOr (hz, 2500.0f))));
}

//==============================================================================
void VEq::reset()
{
    engine.reset();
    resetMixRamps();
}

void VEq::resetMixRamps() noexcept
{
    // Setting the length also jumps each gain to its target. At 48 kHz, 50 ms are 2400 steps.
    dryGain.reset (sampleRate, mixRampSeconds);
    wetGain.reset (sampleRate, mixRampSeconds);
}

void VEq::resetOnActivation()
{
    engine.resetRamps();
    // The band ramps get their length only here; before the first call, a new band gain takes
    // effect in one jump. The length relies on sampleRateHz, so prepare must come first.
    for (auto& ramp : bandGains)
        ramp.reset (kelo::rampSteps (sampleRateHz, 0.015f));
}

void VEq::process (juce::AudioBuffer<float>& block)
{
    const auto n = block.getNumSamples();
    const auto channels = block.getNumChannels();
    const auto eqChannels = juce::jmin (channels, 2);
    auto* const* data = block.getArrayOfWritePointers();

    auto stepBandGains = [this]
    {
        engine.setGainB (2, bandGains[2].getNextValue());
        engine.setGainB (1, bandGains[1].getNextValue());
        engine.setGainB (0, bandGains[0].getNextValue());
    };

    // The Amount blends wet x wet gain + input x dry gain, both gains stepped once per sample.
    if (channels == 2)
    {
        // Both channels per frame: their crossovers run side by side.
        auto* l = data[0];
        auto* r = data[1];
        engine.processStereo (
            l, r, n, [&] (int) { stepBandGains(); },
            [&] (int i, float yl, float yr)
            {
                // Fetched once for both channels; a second fetch for the right one would give it
                // the next step and double the speed of the glide.
                const auto wg = wetGain.getNextValue();
                const auto dg = dryGain.getNextValue();
                // The l[i] on the right is still the input, as nothing has written to it yet, and
                // so serves as the dry signal.
                l[i] = ValueGuards::flushedSample (yl) * wg + l[i] * dg;
                r[i] = ValueGuards::flushedSample (yr) * wg + r[i] * dg;
            });
        return;
    }

    // Handles mono and blocks of more than two channels. The gains are stepped outside the channel
    // loop, so all channels of a frame share them.
    for (int i = 0; i < n; ++i)
    {
        stepBandGains();
        const auto wg = wetGain.getNextValue();
        const auto dg = dryGain.getNextValue();

        for (int k = 0; k < channels; ++k)
        {
            const auto x = data[k][i];
            // Channels beyond the engine's two pass unprocessed on the wet side.
            const auto y = k < eqChannels ? ValueGuards::flushedSample (engine.processSample (k, x)) : x;
            // For channels past the second, y equals x, and since the two gains add up to 1 the
            // sample comes out unchanged apart from rounding.
            data[k][i] = y * wg + x * dg;
        }
    }
}

void VEq::prepare (const juce::dsp::ProcessSpec& spec)
{
    engine.prepare (spec);
    // Reads the inherited sampleRate and not the spec, so that member must already hold the new
    // rate.
    resetMixRamps();
    sampleRateHz = (float) spec.sampleRate;
}
