#include "VWide.h"
#include "EffectHelpers.h"
#include "Source/Parameters.h"

VWide::VWide()
{
    engine.enableSplit();

    // 100 % sits at the middle of the knob: skew log (0.5) / log (0.25).
    const juce::NormalisableRange<float> amountRange { 0.0f, 400.0f, 0.0f, 0.5f };

    kelo::ParameterList knobs;
    knobs.push_back ({ { ParamIds::WidAmt, "Spread Amount", "%", amountRange, 100.0f, {} },
                       [this, amountRange] (float v)
                       {
                           engine.setWidth (amountRange.convertTo0to1 (juce::jlimit (0.0f, 400.0f, EffectHelpers::finiteOr (v, 100.0f))));
                       } });
    knobs.push_back ({ { ParamIds::WidCut, "Spread Lo Preserve", "Hz", { 10.0f, 20000.0f, 0.0f, 0.25f }, 100.0f, {} },
                       [this] (float v) { applyCrossover (EffectHelpers::finiteOr (v, 100.0f)); } });
    setModulatedParameters (knobs);
}

VWide::~VWide() = default;

void VWide::applyCrossover (float hz) noexcept
{
    // Below 41 kHz the top of the range would reach the crossover's Nyquist limit.
    crossoverHz = juce::jlimit (10.0f, storedSampleRate / 2.05f, hz);
    engine.setCrossover (crossoverHz);
}

void VWide::reset()
{
    engine.reset();
}

void VWide::process (juce::AudioBuffer<float>& buffer)
{
    if (buffer.getNumChannels() < 2)
        return;

    engine.process (buffer.getArrayOfWritePointers(), 0, buffer.getNumSamples());
}

void VWide::prepare (const juce::dsp::ProcessSpec& spec)
{
    engine.prepare (spec);
    storedSampleRate = (float) spec.sampleRate;

    // The crossover keeps its frequency across a prepare; a lower rate must not leave
    // it above the new limit until the next setting arrives.
    applyCrossover (crossoverHz);
}
