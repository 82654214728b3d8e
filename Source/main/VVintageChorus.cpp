/*
 * Connects four knobs to the chorus engine, which holds all audio state and does the processing.
 * Each setter passes its value through ValueGuards::held together with the knob's limits and
 * default, then scales it to the engine's unit; the other methods forward to the engine.
 */
#include "VVintageChorus.h"
#include "ValueGuards.h"
#include "Source/Parameters.h"


VVintageChorus::VVintageChorus()
{
    using Range = juce::NormalisableRange<float>;

    kelo::ParameterList knobs;
    // The skew of 0.33 gives the low rates more travel: the middle of the knob is about 1.31 Hz.
    knobs.push_back ({ { ParamIds::VChRate, "Analog Chorus Rate", "Hz", Range (0.1f, 10.0f, 0.0f, 0.33f), 1.0f, {} },
                       [this] (float v) { setRate (v); } });
    knobs.push_back ({ { ParamIds::VChDep, "Analog Chorus Depth", "%", Range (0.0f, 100.0f, 0.0f, 1.0f), 50.0f, {} },
                       [this] (float v) { setDepth (v); } });
    knobs.push_back ({ { ParamIds::VChSte, "Analog Chorus Stereo +", "%", Range (0.0f, 100.0f, 0.0f, 1.0f), 40.0f, {} },
                       [this] (float v) { setStereo (v); } });
    knobs.push_back ({ { ParamIds::VChMix, "Analog Chorus Mix", "%", Range (0.0f, 100.0f, 0.0f, 1.0f), 50.0f, {} },
                       [this] (float v) { setMix (v); } });
    setModulatedParameters (knobs);
}

VVintageChorus::~VVintageChorus() = default;

void VVintageChorus::setRate (float hz) noexcept
{
    engine.setRate (ValueGuards::held (hz, 0.1f, 10.0f, 1.0f));
}

void VVintageChorus::setDepth (float percent) noexcept
{
    // Maps 0..100 % to 0.1..1.2, so the lowest setting is not zero; 50 % gives 0.65.
    engine.depth = ValueGuards::held (percent, 0.0f, 100.0f, 50.0f) * 1.1f / 100.0f + 0.1f;
}

void VVintageChorus::setStereo (float percent) noexcept
{
    // Maps 0..100 % to 0.33..1.0; the default 40 % gives about 0.598.
    engine.width = ValueGuards::held (percent, 0.0f, 100.0f, 40.0f) * 0.66999996f / 100.0f + 0.33f;
}

void VVintageChorus::setMix (float percent) noexcept
{
    engine.mix = ValueGuards::held (percent, 0.0f, 100.0f, 50.0f) * 0.01f;
}

void VVintageChorus::reset()
{
    engine.reset();
}

void VVintageChorus::clearState()
{
    engine.clear();
}

void VVintageChorus::process (juce::AudioBuffer<float>& block)
{
    // The chorus is a stereo design; the processor always hands it two channels.
    if (block.getNumChannels() < 2)
        return;

    // Works in place on channels 0 and 1; further channels pass unchanged.
    engine.process (block.getWritePointer (0), block.getWritePointer (1), block.getNumSamples());
}

void VVintageChorus::prepare (const juce::dsp::ProcessSpec& spec)
{
    engine.prepare (spec.sampleRate);
}
