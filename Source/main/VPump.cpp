#include "VPump.h"
#include "Source/Parameters.h"

using namespace EffectHelpers;

namespace
{
// Read from its 0..1 end: 10 us + 0.49999 s x p^4.
const juce::NormalisableRange<float>& smoothRange()
{
    static const juce::NormalisableRange<float> range (0.00001f, 0.5f, 0.0f, 0.25f);
    return range;
}

// Past 80 % the shape knob skews the second curve, up to 0.4 at 100 %.
constexpr float morphEnd = 0.8f, skewDivisor = 0.19999999f;
} // namespace

VPump::VPump()
{
    timing.sync = true;
    timing.beats = 1.0f;

    const auto divisions = PumpDivisions();

    kelo::ParameterList knobs;
    knobs.push_back ({ { ParamIds::PuAmt, "Pump Amount", "%", { 0.0f, 100.0f, 0.0f, 1.0f }, 0.0f, {} },
                       [this] (float v) { setAmount (v); } });
    knobs.push_back ({ { ParamIds::PuShp, "Pump Shape", "%", { 0.0f, 100.0f, 0.0f, 1.0f }, 0.0f, {} },
                       [this] (float v) { setShape (v); } });
    knobs.push_back ({ { ParamIds::PuSmo, "Pump Smooth", "%", { 0.0f, 100.0f, 0.0f, 1.0f }, 0.0f, {} },
                       [this] (float v) { setSmoothing (v); } });
    setModulatedParameters (knobs);

    kelo::ParameterList others;
    others.push_back ({ { ParamIds::PuRate, "Pump Rate", "", { 0.0f, 9.0f, 1.0f, 1.0f }, 2.0f, choiceText (divisions.names) },
                        [this, divisions] (float v) { setSyncedLength ((float) divisions.beatsAt (v)); } });
    setOtherParameters (std::move (others));
}

VPump::~VPump() = default;

//==============================================================================
void VPump::setAmount (float percent) noexcept
{
    if (std::isfinite (percent))
        engine.setDepth (juce::jlimit (0.0f, 1.0f, percent * 0.01f));
}

void VPump::setShape (float percent) noexcept
{
    if (! std::isfinite (percent))
        return;

    const auto x = juce::jlimit (0.0f, 1.0f, percent * 0.01f);
    if (x < morphEnd)
    {
        engine.morphRamp.setTargetValue (x / morphEnd);
        engine.skewRamp.setTargetValue (0.0);
    }
    else
    {
        engine.morphRamp.setTargetValue (1.0f);
        engine.setShape ((x - morphEnd) * 0.4f / skewDivisor);
    }
}

void VPump::setSmoothing (float percent) noexcept
{
    if (! std::isfinite (percent))
        return;

    const auto seconds = smoothRange().convertFrom0to1 (juce::jlimit (0.0f, 1.0f, percent * 0.01f));
    engine.smoothingRamp.setTargetValue (seconds * (float) engine.sampleRate);
}

void VPump::setSyncedLength (float beats) noexcept
{
    if (storeNoteLength (timing.beats, beats))
        updateRate();
}

void VPump::updateRate() noexcept
{
    if (timing.host == nullptr)
        return;

    // A tempo of 0, below 0 or not finite never reaches the engine: the last good one runs.
    engine.syncToTempo (timing.tempo(), timing.beats, timing.host->position());
}

//==============================================================================
void VPump::onHostInfoChanged (const HostInfo* info)
{
    timing.host = info;
    updateRate();

    // From a transport start on, the gain follows the host position alone.
    if (EffectHelpers::transportStarted (info))
        engine.settleAtPhase();
}

void VPump::reset()
{
    engine.reset();
}

void VPump::process (juce::AudioBuffer<float>& block)
{
    engine.process (block);
}

void VPump::prepare (const juce::dsp::ProcessSpec& spec)
{
    engine.setSampleRate (spec.sampleRate);
    // The increment belongs to the old rate; with a host record it is recomputed at once.
    updateRate();
}
