/*
 * Feeds a three-band compressor engine from seven parameters and runs it over the audio block in
 * place. Each parameter carries a callback into one of the setters, which limit the value, convert
 * it and hand it to the engine. Amount takes a detour: its setter only moves the target of
 * amountRamp, and process passes the ramp's values on as the samples go by. prepare has to come
 * before process, since it readies the engine and gives that ramp its length.
 */
#include "VCompressor.h"
#include "EffectHelpers.h"
#include "Source/Parameters.h"

namespace
{
// The engine's built-in make-up per band (low, mid, high): a band gain of 0 dB is this much.
constexpr float makeUpDb[] = { 10.3f, 5.7f, 10.3f };

// Kept below Nyquist so a crossover filter never sees a cutoff it cannot realise.
float crossoverWithin (float hz, float low, float high, double sampleRate) noexcept
{
    // At 48 kHz the rate allows 21600 Hz, so high decides; at 16 kHz it allows 7200 Hz, and a
    // request for 10000 Hz becomes 7200. The upper bound must not drop below low, which for a low
    // of 1000 Hz needs a rate above about 2.3 kHz.
    return juce::jlimit (low, juce::jmin (high, (float) sampleRate * 0.45f), hz);
}
} // namespace

VCompressor::VCompressor()
{
    using Range = juce::NormalisableRange<float>;

    // The callbacks capture this, so the object must stay at its address while the lists are in
    // use.
    kelo::ParameterList knobs;
    knobs.push_back ({ { ParamIds::OttAmt, "OTT Amount", "%", Range (0.0f, 100.0f, 0.0f, 1.0f), 100.0f, {} },
                       [this] (float v) { setAmount (v); } });
    knobs.push_back ({ { ParamIds::OttGain, "OTT Gain", "dB", Range (-20.0f, 20.0f, 0.0f, 1.0f), 0.0f, {} },
                       [this] (float v) { setOutputGain (v); } });
    setModulatedParameters (knobs);

    kelo::ParameterList others;
    others.push_back ({ { ParamIds::OttGHi, "OTT High Band Gain", "dB", Range (-20.0f, 20.0f, 0.0f, 1.0f), 0.0f, {} },
                        [this] (float v) { setBandGain (2, v); } });
    others.push_back ({ { ParamIds::OttGMid, "OTT Mid Band Gain", "dB", Range (-20.0f, 20.0f, 0.0f, 1.0f), 0.0f, {} },
                        [this] (float v) { setBandGain (1, v); } });
    others.push_back ({ { ParamIds::OttGLo, "OTT Low Band Gain", "dB", Range (-20.0f, 20.0f, 0.0f, 1.0f), 0.0f, {} },
                        [this] (float v) { setBandGain (0, v); } });
    // The skew of 0.33 gives the low frequencies more of the travel: the halfway point lies near
    // 88 Hz, not at 265.
    others.push_back ({ { ParamIds::OttLmf, "OTT Low-Mid Crossover", "Hz", Range (30.0f, 500.0f, 0.0f, 0.33f), 83.3f, {} },
                        [this] (float v) { setLowCrossover (v); } });
    others.push_back ({ { ParamIds::OttMhf, "OTT Mid-High Crossover", "Hz", Range (1000.0f, 10000.0f, 0.0f, 0.33f), 2500.0f, {} },
                        [this] (float v) { setHighCrossover (v); } });
    setOtherParameters (std::move (others));
}

VCompressor::~VCompressor() = default;

//==============================================================================
void VCompressor::setAmount (float percent) noexcept
{
    // NaN and infinity leave the previous target in place.
    if (std::isfinite (percent))
        amountRamp.setTargetValue (juce::jlimit (0.0f, 1.0f, percent * 0.01f));
}

void VCompressor::setOutputGain (float dB) noexcept
{
    if (std::isfinite (dB))
        engine.setOutputGain (EffectHelpers::decibelsToGain (juce::jlimit (-20.0f, 20.0f, dB)));
}

void VCompressor::setBandGain (int band, float dB) noexcept
{
    // The limit applies to the user's offset, before the make-up is added: +20 dB on the low band
    // reaches 30.3 dB. The band indexes makeUpDb unchecked, so callers must pass 0 to 2.
    if (std::isfinite (dB))
        engine.setBandGain (band, EffectHelpers::decibelsToGain (juce::jlimit (-20.0f, 20.0f, dB) + makeUpDb[band]));
}

void VCompressor::setLowCrossover (float hz) noexcept
{
    if (! std::isfinite (hz))
        return;
    engine.setLowCrossover (crossoverWithin (hz, 30.0f, 500.0f, sampleRate));
    // Must follow the setter above, so that the update works from the new frequency.
    engine.updateCrossovers();
}

void VCompressor::setHighCrossover (float hz) noexcept
{
    if (! std::isfinite (hz))
        return;
    engine.setHighCrossover (crossoverWithin (hz, 1000.0f, 10000.0f, sampleRate));
    engine.updateCrossovers();
}

//==============================================================================
void VCompressor::prepare (const juce::dsp::ProcessSpec& spec)
{
    engine.prepare (spec);
    // Resetting a SmoothedValue also jumps it to its target, so a glide under way ends here.
    amountRamp.reset (kelo::rampSteps (spec.sampleRate, 0.1f));
}

void VCompressor::reset()
{
    engine.reset();
}

void VCompressor::resetOnActivation()
{
    engine.resetRamps();
}

void VCompressor::process (juce::AudioBuffer<float>& block)
{
    // The engine holds state for two channels.
    const auto numChannels = juce::jmin (2, block.getNumChannels());
    const auto n = block.getNumSamples();
    auto* const* channels = block.getArrayOfWritePointers();

    auto stepAmount = [this]
    {
        engine.setAmount (amountRamp.getNextValue());
        // The second value is dropped on purpose of pace: the engine gets every other ramp value,
        // and a mono glide takes half the ramp's length in samples.
        amountRamp.getNextValue();
    };

    if (numChannels == 2)
    {
        // Both channels per frame: their crossovers run side by side.
        auto* l = channels[0];
        auto* r = channels[1];
        engine.processStereo (
            l, r, n, [&] (int, int) { stepAmount(); },
            [&] (int i, float yl, float yr)
            {
                l[i] = yl;
                r[i] = yr;
            });
    }
    else
    {
        // Reached with one channel or none; with none the block stays as it is. Blocks wider than
        // two channels take the stereo branch, and their further channels are not touched.
        for (int i = 0; i < n; ++i)
            for (int c = 0; c < numChannels; ++c)
            {
                stepAmount();
                channels[c][i] = engine.processSample (c, channels[c][i]);
            }
    }

    engine.snapToZero();
}
