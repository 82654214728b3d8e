/*
 * Feeds a chorus engine from four knobs and runs it in place on each block. The constructor binds
 * each knob to a setter; the rate is checked here, while the three percentages go through
 * ModulatedDelayKnobs, which scales them to 0..1.
 */
#include "VChorus.h"
#include "ModulatedDelayKnobs.h"

namespace
{
// Shared by the knob's range and setRate(), so the two limits stay equal.
constexpr float minRate = 0.1f, maxRate = 10.0f;
}

VChorus::VChorus()
{
    kelo::ParameterList knobs;
    // Skew 0.33 gives slow rates more travel: the middle of the knob is about 1.31 Hz.
    knobs.push_back ({ { "ChRate", "Digital Chorus Rate", "Hz", { minRate, maxRate, 0.0f, 0.33f }, 1.0f, {} },
                       [this] (float v) { setRate (v); } });
    knobs.push_back ({ { "ChDep", "Digital Chorus Depth", "%", { 0.0f, 100.0f, 0.0f, 1.0f }, 50.0f, {} },
                       [this] (float v) { setDepth (v); } });
    knobs.push_back ({ { "ChFdbk", "Digital Chorus Feedback", "%", { 0.0f, 100.0f, 0.0f, 1.0f }, 20.0f, {} },
                       [this] (float v) { setFeedback (v); } });
    knobs.push_back ({ { "ChMix", "Digital Chorus Mix", "%", { 0.0f, 100.0f, 0.0f, 1.0f }, 50.0f, {} },
                       [this] (float v) { setMix (v); } });
    setModulatedParameters (knobs);
}

VChorus::~VChorus() = default;

void VChorus::setRate (float hz) noexcept
{
    // A NaN would pass through jlimit() unchanged, so it is dropped first and the engine keeps its
    // last rate.
    if (std::isfinite (hz))
        engine.setRate (juce::jlimit (minRate, maxRate, hz));
}

void VChorus::setDepth (float percent) noexcept { ModulatedDelayKnobs::setDepth (engine, percent); }

void VChorus::setFeedback (float percent) noexcept { ModulatedDelayKnobs::setFeedback (engine, percent); }

void VChorus::setMix (float percent) noexcept { ModulatedDelayKnobs::setMix (engine, percent); }

void VChorus::reset() { engine.reset(); }

void VChorus::process (juce::AudioBuffer<float>& block)
{
    engine.process (block.getArrayOfWritePointers(), 0, block.getNumSamples());
}

void VChorus::prepare (const juce::dsp::ProcessSpec& spec)
{
    engine.prepare (spec);
}
