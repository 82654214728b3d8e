#include "VEq.h"
#include "EffectHelpers.h"

namespace
{
// Built-in band make-up (low, mid, high): the band parameters are offsets from these.
constexpr float bandOffsetDb[] = { 10.3f, 5.7f, 10.3f };
// The output gain parameter sits 12 dB above the engine's gain, which the band make-up balances.
constexpr float outputOffsetDb = -12.0f;
// Crossovers stay clear of Nyquist at low rates.
constexpr float maxCrossoverRatio = 0.49f;
// Below this a sample is flushed: the crossovers' fading state must not leave as denormals.
constexpr float tinySample = 1.0e-25f;
} // namespace

VEq::VEq()
{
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

    engine.setAmount (1.0f);
}

//==============================================================================
void VEq::setAmount (float percent) noexcept
{
    mixer.setWetMixProportion (juce::jlimit (0.0f, 1.0f, EffectHelpers::finiteOr (percent, 100.0f) * 0.01f));
}

void VEq::setGain (float decibels) noexcept
{
    const auto dB = juce::jlimit (-20.0f, 20.0f, EffectHelpers::finiteOr (decibels, 0.0f));
    engine.setOutputGain (EffectHelpers::decibelsToGain (dB + outputOffsetDb));
}

void VEq::setBandGain (int band, float decibels) noexcept
{
    const auto dB = juce::jlimit (-80.0f, 20.0f, EffectHelpers::finiteOr (decibels, 0.0f));
    bandGains[band].setTargetValue (EffectHelpers::decibelsToGain (dB + bandOffsetDb[band]));
}

float VEq::heldBelowNyquist (float hz) const noexcept
{
    return juce::jmin (hz, maxCrossoverRatio * (float) sampleRate);
}

void VEq::setLowCrossover (float hz) noexcept
{
    engine.setLowCrossover (heldBelowNyquist (juce::jlimit (30.0f, 500.0f, EffectHelpers::finiteOr (hz, 83.3f))));
}

void VEq::setHighCrossover (float hz) noexcept
{
    engine.setHighCrossover (heldBelowNyquist (juce::jlimit (1000.0f, 10000.0f, EffectHelpers::finiteOr (hz, 2500.0f))));
}

//==============================================================================
void VEq::reset()
{
    engine.reset();
    mixer.reset();
    mixer.setWetLatency (0.0f);
}

void VEq::resetOnActivation()
{
    engine.resetRamps();
    for (auto& ramp : bandGains)
        ramp.reset (kelo::rampSteps (sampleRateHz, 0.015f));
}

void VEq::process (juce::AudioBuffer<float>& block)
{
    const auto n = block.getNumSamples();
    const auto channels = juce::jmin (block.getNumChannels(), 2);
    juce::dsp::AudioBlock<float> audio (block);
    mixer.pushDrySamples (audio);

    auto* const* data = block.getArrayOfWritePointers();
    for (int i = 0; i < n; ++i)
    {
        engine.setGainB (2, bandGains[2].getNextValue());
        engine.setGainB (1, bandGains[1].getNextValue());
        engine.setGainB (0, bandGains[0].getNextValue());

        for (int k = 0; k < channels; ++k)
        {
            const auto y = engine.processSample (k, data[k][i]);
            data[k][i] = std::abs (y) < tinySample ? 0.0f : y;
        }
    }

    mixer.mixWetSamples (audio);
}

void VEq::prepare (const juce::dsp::ProcessSpec& spec)
{
    engine.prepare (spec);
    sampleRate = spec.sampleRate;
    resetEnableRamp();
    mixer.prepare (spec);
    mixer.setMixingRule (juce::dsp::DryWetMixingRule::linear);
    sampleRateHz = (float) spec.sampleRate;
}
