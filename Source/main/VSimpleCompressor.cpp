/*
 * Compresses a stereo pair with one shared gain curve, saturates it and mixes it with the input.
 * The wrapper's setters write straight into the engine and its detector, and the next process call
 * picks the values up. A block goes through in chunks: the pair's level lands in channel 0 of
 * gainBuffer, the detector turns it into gains in channel 1, and those scale both sides alike.
 * prepare has to come first, as process leaves the audio untouched while gainBuffer is empty.
 */
#include "VSimpleCompressor.h"
#include "kelo/dsp/LevelMath.h"
#include "EffectHelpers.h"
#include "Source/Parameters.h"

namespace kelo
{

void SimpleCompressor::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = (float) spec.sampleRate;
    mixRamp.reset (kelo::rampSteps (spec.sampleRate, 0.12f));

    detector.sampleRate = spec.sampleRate;
    // The current times are set again now that the detector has the new rate.
    detector.setAttack (detector.attackTime);
    detector.setRelease (detector.releaseTime);

    // Sized once for the largest block; a larger block is processed in pieces.
    const auto size = juce::jmax (1, (int) spec.maximumBlockSize);
    if (gainBuffer.getNumChannels() != 2 || gainBuffer.getNumSamples() != size)
        gainBuffer.setSize (2, size);

    // A slope of -1 takes off each dB above the threshold: with the threshold at -20 dB, a level
    // of -8 dB is cut by 12 dB.
    detector.slope = -1.0f;
    // Makeup returns to 0 dB here, so a gain from setMakeup lasts until the next prepare and has
    // to be sent again after it.
    detector.makeupGain = 0.0f;
    detector.setKnee (0.01f);
    saturationOn = true;
}

void SimpleCompressor::process (juce::AudioBuffer<float>& buffer) noexcept
{
    const auto n = buffer.getNumSamples();
    if (buffer.getNumChannels() < 2 || n <= 0 || gainBuffer.getNumSamples() == 0)
        return;

    // The ramp is built at 0, so the first blocks fade from the dry input into the mix over 120
    // ms.
    mixRamp.setTargetValue (mix);

    auto* left = buffer.getWritePointer (0);
    auto* right = buffer.getWritePointer (1);
    const auto size = gainBuffer.getNumSamples();
    for (int start = 0; start < n; start += size)
        processChunk (left, right, start, juce::jmin (size, n - start));

    // The envelope decays toward 0 dB of reduction; stop it short of denormals.
    if (std::abs (detector.envelope) < 1.0e-12f)
        detector.envelope = 0.0f;
}

void SimpleCompressor::processChunk (float* left, float* right, int start, int n) noexcept
{
    auto* level = gainBuffer.getWritePointer (0);
    auto* gains = gainBuffer.getWritePointer (1);
    float* l = left + start;
    float* r = right + start;

    // The louder signed value of the pair: a negative peak is measured by the other side.
    juce::FloatVectorOperations::max (level, l, r, n);
    // Runs at every mix setting, even 0, so the envelope is up to date when the mix rises. One
    // gain per frame for both sides keeps the stereo image in place.
    detector.process (level, gains, n);

    if (! mixRamp.isSmoothing())
    {
        const float m = mixRamp.getTargetValue();
        const float d = 1.0f - m;
        if (saturationOn)
            for (int i = 0; i < n; ++i)
            {
                // With m 0.5, a gain of 0.5 and a sample of 0.8, this is 0.4 + 0.5 * tanh (0.4),
                // about 0.59. The dry part bypasses the saturator.
                l[i] = d * l[i] + m * LevelMath::tanh (gains[i] * l[i]);
                r[i] = d * r[i] + m * LevelMath::tanh (gains[i] * r[i]);
            }
        else
            for (int i = 0; i < n; ++i)
            {
                l[i] = d * l[i] + m * gains[i] * l[i];
                r[i] = d * r[i] + m * gains[i] * r[i];
            }
        return;
    }

    for (int i = 0; i < n; ++i)
    {
        // Advanced once per frame, so both sides get the same mix.
        const float m = mixRamp.getNextValue();
        const float gl = saturationOn ? LevelMath::tanh (gains[i] * l[i]) : gains[i] * l[i];
        const float gr = saturationOn ? LevelMath::tanh (gains[i] * r[i]) : gains[i] * r[i];
        l[i] = (1.0f - m) * l[i] + m * gl;
        r[i] = (1.0f - m) * r[i] + m * gr;
    }
}

} // namespace kelo

//==============================================================================
VSimpleCompressor::VSimpleCompressor()
{
    using R = juce::NormalisableRange<float>;

    kelo::ParameterList knobs;
    knobs.push_back ({ { ParamIds::SCompAmt, "Comp Amount", "%", R (0.0f, 100.0f, 0.0f, 1.0f), 100.0f, {} },
                       [this] (float v) { setMix (v); } });
    knobs.push_back ({ { ParamIds::SCompGain, "Comp Gain", "dB", R (-20.0f, 20.0f, 0.0f, 1.0f), 0.0f, {} },
                       [this] (float v) { setMakeup (v); } });
    setModulatedParameters (knobs);

    kelo::ParameterList others;
    others.push_back ({ { ParamIds::SCompAtk, "Comp Attack", "%", R (0.0f, 100.0f, 0.0f, 1.0f), 50.0f, {} },
                        [this] (float v) { setAttack (v); } });
    others.push_back ({ { ParamIds::SCompRel, "Comp Release", "%", R (0.0f, 100.0f, 0.0f, 1.0f), 50.0f, {} },
                        [this] (float v) { setRelease (v); } });
    others.push_back ({ { ParamIds::SCompThr, "Comp Threshold", "dB", R (-60.0f, 0.0f, 0.0f, 1.0f), -20.0f,
                          EffectHelpers::wholeNumberText() },
                        [this] (float v) { setThreshold (v); } });
    setOtherParameters (std::move (others));
}

void VSimpleCompressor::setMix (float percent) noexcept
{
    engine.mix = juce::jlimit (0.0f, 1.0f, EffectHelpers::finiteOr (percent, 100.0f) * 0.01f);
}

void VSimpleCompressor::setMakeup (float dB) noexcept
{
    engine.detector.makeupGain = juce::jlimit (-20.0f, 20.0f, EffectHelpers::finiteOr (dB, 0.0f));
}

void VSimpleCompressor::setAttack (float percent) noexcept
{
    const auto v = juce::jlimit (0.0f, 100.0f, EffectHelpers::finiteOr (percent, 50.0f));
    // 0 % gives 7 ms, 50 % gives 128.5 ms and 100 % gives 250 ms.
    engine.detector.setAttack (v * 0.243f / 100.0f + 0.007f);
}

void VSimpleCompressor::setRelease (float percent) noexcept
{
    // The knob runs from slow (250 ms) to fast (7 ms).
    const auto v = juce::jlimit (0.0f, 100.0f, EffectHelpers::finiteOr (percent, 50.0f));
    // 25 % gives 0.75 * 0.243 + 0.007, about 189 ms.
    engine.detector.setRelease ((100.0f - v) * 0.243f / 100.0f + 0.007f);
}

void VSimpleCompressor::setThreshold (float dB) noexcept
{
    // A value that isn't finite becomes the knob's default before the clamp, as in the other
    // setters here.
    engine.detector.threshold = juce::jlimit (-60.0f, 0.0f, EffectHelpers::finiteOr (dB, -20.0f));
}

void VSimpleCompressor::process (juce::AudioBuffer<float>& buffer)
{
    engine.process (buffer);
}

void VSimpleCompressor::prepare (const juce::dsp::ProcessSpec& spec)
{
    engine.prepare (spec);
}
