/*
 * Wraps an oversampled distortion engine: the constructor fixes its switches, the setters limit
 * the parameter values and pass them on, and process runs the engine in place before a last pass
 * over each sample. Clearing is split in two, engine.reset and engine.resetRamps. reset uses the
 * first, resetOnActivation the second, and clearState both.
 */
#include "VDistortion.h"
#include "EffectHelpers.h"
#include "ValueGuards.h"

namespace
{
// The curves the type choice reaches are the first five.
constexpr int numTypes = 5;
} // namespace

VDistortion::VDistortion()
{
    // With the post filters off, the pair that setTone moves ahead of the curve does the tone
    // shaping.
    engine.setPostFiltersOn (false);
    engine.setCompensationFactor (0.5f);
    engine.enableOversampling (true);
    // drive is still 0 dB here; the parameter's default of 10 arrives through setDrive.
    engine.setDrive (drive);

    using namespace EffectHelpers;
    kelo::ParameterList knobs;
    knobs.push_back ({ { "DstPret", "Distortion Tone", "%", { -100.0f, 100.0f, 0.0f, 1.0f }, 0.0f, {} },
                       [this] (float v) { setTone (v); } });
    knobs.push_back ({ { "DstDrv", "Distortion Drive", "", { 0.0f, 40.0f, 0.0f, 1.0f }, 10.0f, {} },
                       [this] (float v) { setDrive (v); } });
    knobs.push_back ({ { "DstMix", "Distortion Mix", "%", { 0.0f, 100.0f, 0.0f, 1.0f }, 100.0f, {} },
                       [this] (float v) { setMix (v); } });
    setModulatedParameters (knobs);

    // Eight names are listed, but the range 0 to 4 offers only TANH to FOLD. Opening up another
    // curve means raising both that range and numTypes, and the names must stay in the engine's
    // curve order.
    const juce::StringArray curveNames { "TANH", "ATAN", "HARD", "RECT", "FOLD", "QUAD", "CUBIC", "EXP" };
    kelo::ParameterList others;
    others.push_back ({ { "DstType", "Distortion Type", "", { 0.0f, 4.0f, 1.0f, 1.0f }, 0.0f, choiceText (curveNames) },
                        [this] (float v) { setType (v); } });
    setOtherParameters (std::move (others));
}

//==============================================================================
void VDistortion::setTone (float percent) noexcept
{
    const auto cutoffs = EffectHelpers::toneCutoffs (EffectHelpers::distortionTone(), percent);
    engine.setCutoff (kelo::Distortion::preLowPass, cutoffs.lowPass);
    engine.setCutoff (kelo::Distortion::preHighPass, cutoffs.highPass);
}

void VDistortion::setDrive (float decibels) noexcept
{
    // NaN keeps the last drive; the gain stays within the range's +40 dB.
    if (std::isnan (decibels))
        return;
    // Infinity passes the NaN test and is caught here: plus infinity becomes 40 dB, a gain of 100,
    // and minus infinity becomes 0 dB.
    drive = juce::jlimit (0.0f, 40.0f, decibels);
    engine.setDrive (drive);
}

void VDistortion::setMix (float percent) noexcept
{
    // A non-finite value falls back to 100 %, fully wet.
    engine.setMix (juce::jlimit (0.0f, 1.0f, EffectHelpers::finiteOr (percent, 100.0f) * 0.01f));
}

void VDistortion::setType (float value) noexcept
{
    // setCurve re-applies the drive, whose compensation depends on the curve.
    engine.setCurve (EffectHelpers::choiceIndex (value, numTypes));
}

//==============================================================================
void VDistortion::reset()
{
    engine.reset();
}

void VDistortion::clearState()
{
    // Both calls are needed: the first does not reach the tone filters, which the second resets.
    engine.reset();
    engine.resetRamps();
}

void VDistortion::resetOnActivation()
{
    engine.resetRamps();
}

float VDistortion::getLatencySamples()
{
    return engine.getLatency();
}

void VDistortion::process (juce::AudioBuffer<float>& block)
{
    block.setNotClear();
    engine.process (block.getArrayOfWritePointers(), 0, block.getNumSamples());

    // Runs after the engine's mix, so the dry part passes through flushedSample as well as the
    // wet.
    for (int c = 0; c < block.getNumChannels(); ++c)
    {
        auto* x = block.getWritePointer (c);
        for (int i = 0; i < block.getNumSamples(); ++i)
            x[i] = ValueGuards::flushedSample (x[i]);
    }
}

void VDistortion::prepare (const juce::dsp::ProcessSpec& spec)
{
    engine.prepare (spec);
}
