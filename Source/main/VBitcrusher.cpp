/*
 * Maps three knobs onto an engine that crushes the audio in place. The constructor ties each knob
 * to a setter, and the setters turn an index or a percentage into bits, a rate share or a wet
 * share before the engine sees it.
 */
#include "VBitcrusher.h"
#include "EffectHelpers.h"

using namespace EffectHelpers;

VBitcrusher::VBitcrusher()
{
    juce::StringArray depthNames;
    for (auto bits : bitDepths)
        depthNames.add (juce::String (bits));

    kelo::ParameterList knobs;
    knobs.push_back ({ { "BcDepth", "Bitcrush Crush", "", { 0.0f, (float) bitDepths.size() - 1.0f, 1.0f, 1.0f }, 0.0f,
                         choiceText (depthNames) },
                       [this] (float v) { setDepth (v); } });
    // The text counts down, so knob value 0 reads 100, the full rate.
    knobs.push_back ({ { "BcRatio", "Bitcrush Rate", "", { 0.0f, 100.0f, 1.0f, 1.0f }, 0.0f,
                         [] (float v, int) { return shortNumber (100.0f - v); } },
                       [this] (float v) { setRatio (v); } });
    knobs.push_back ({ { "BcMix", "Bitcrush Mix", "%", { 0.0f, 100.0f, 0.0f, 1.0f }, 100.0f, {} },
                       [this] (float v) { setMix (v); } });
    setModulatedParameters (knobs);
}

VBitcrusher::~VBitcrusher() = default;

float VBitcrusher::rateForRatio (float value) noexcept
{
    // Skew 0.375 gives low rates more of the knob: value 50 is proportion 0.5, bent to about
    // 0.157, a rate of about 0.166. Value 0 gives 1 and value 100 gives 0.01.
    static const juce::NormalisableRange<float> rates { 0.01f, 1.0f, 0.0f, 0.375f };
    return rates.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, (100.0f - value) * 0.01f));
}

void VBitcrusher::setDepth (float index) noexcept
{
    // NaN needs no check here, because choiceIndex() turns it into index 0, which is 16 bits.
    engine.setBits (bitDepths[(size_t) choiceIndex (index, (int) bitDepths.size())]);
}

void VBitcrusher::setRatio (float value) noexcept
{
    if (std::isfinite (value))
        engine.setRate (rateForRatio (value));
}

void VBitcrusher::setMix (float percent) noexcept
{
    if (std::isfinite (percent))
        engine.setMix (juce::jlimit (0.0f, 1.0f, percent * 0.01f));
}

void VBitcrusher::reset()             { engine.reset(); }
void VBitcrusher::resetOnActivation() { engine.resetRamps(); }

void VBitcrusher::process (juce::AudioBuffer<float>& block)
{
    engine.process (block.getArrayOfWritePointers(), block.getNumSamples());
}

void VBitcrusher::prepare (const juce::dsp::ProcessSpec& spec)
{
    engine.prepare (spec);
}
