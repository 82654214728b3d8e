/*
 * Translates knob values and the host's transport into settings for a phaser engine, which then
 * processes each block in place. Depth, feedback and mix go straight to the engine once scaled and
 * clamped. Sync switch, free rate and note length are stored in `tempo` first, and updateRate()
 * picks the LFO rate from them. Host changes and prepare() end in that same function, so the
 * choice between free and synced is made in one place.
 */
#include "VPhaser.h"
#include "Source/Parameters.h"

namespace
{
// Serves as the range start, as the argument of the value text and as the threshold in
// setFreeRate(), which have to agree for the knob's lowest position to stop the sweep.
constexpr float lowestFreeRate = 0.09f; // "OFF"
}

VPhaser::VPhaser()
{
    using Range = juce::NormalisableRange<float>;
    const auto divisions = EffectHelpers::RateDivisions();

    kelo::ParameterList knobs;
    knobs.push_back ({ { ParamIds::PhaRatf, "Phaser Rate Free", "Hz", Range (lowestFreeRate, 10.0f, 0.0f, 0.33f), 1.0f,
                         EffectHelpers::offOrTwoDecimalsText (lowestFreeRate) },
                       [this] (float v) { setFreeRate (v); } });
    knobs.push_back ({ { ParamIds::PhaRats, "Phaser Rate Sync", {}, Range (0.0f, 12.0f, 1.0f, 1.0f), 0.0f,
                         EffectHelpers::choiceText (divisions.names) },
                       [this, divisions] (float v) { setSyncedLength ((float) divisions.beatsAt (v)); } });
    knobs.push_back ({ { ParamIds::PhaDep, "Phaser Depth", "%", Range (0.0f, 100.0f, 0.0f, 1.0f), 50.0f, {} },
                       [this] (float v) { setDepth (v); } });
    knobs.push_back ({ { ParamIds::PhaFdbk, "Phaser Feedback", "%", Range (0.0f, 100.0f, 0.0f, 1.0f), 20.0f, {} },
                       [this] (float v) { setFeedback (v); } });
    knobs.push_back ({ { ParamIds::PhaMix, "Phaser Mix", "%", Range (0.0f, 100.0f, 0.0f, 1.0f), 50.0f, {} },
                       [this] (float v) { setMix (v); } });
    // The setters are moved out of `knobs` here, so the list must not be used afterwards.
    setModulatedParameters (knobs);

    kelo::ParameterList others;
    others.push_back ({ { ParamIds::PhaRatm, "Phaser Sync", {}, Range (0.0f, 1.0f, 1.0f, 1.0f), 0.0f, {} },
                        [this] (float v) { setSync (v); } });
    setOtherParameters (std::move (others));
}

VPhaser::~VPhaser() = default;

//==============================================================================
void VPhaser::setFreeRate (float hz) noexcept
{
    // Below the range counts as its start, as the host parameter would clamp it.
    const auto hold = [] (float v) { return v <= lowestFreeRate ? -1.0f : juce::jmin (10.0f, v); };
    // `hold` turns 0.05 or 0.09 into -1, the stopped sweep, and 25 into 10.
    if (EffectHelpers::storeFreeRate (tempo.freeRate, hz, hold))
        updateRate();
}

void VPhaser::setSyncedLength (float beats) noexcept
{
    if (EffectHelpers::storeNoteLength (tempo.beats, beats))
        updateRate();
}

void VPhaser::setSync (float on) noexcept
{
    // NaN compares unequal to 0, so without the second test it would switch sync on.
    tempo.sync = on != 0.0f && ! std::isnan (on);
    updateRate();
}

// The ramps' inputs are held inside their ranges; NaN keeps the last target.
void VPhaser::setDepth (float percent) noexcept
{
    if (! std::isnan (percent))
        engine.setDepth (juce::jlimit (0.0f, 1.0f, percent * 0.01f) * 0.5f);
}

void VPhaser::setFeedback (float percent) noexcept
{
    // The engine takes the feedback with a negative sign: 20 % becomes -0.2.
    if (! std::isnan (percent))
        engine.setFeedback (-juce::jlimit (0.0f, 1.0f, percent * 0.01f));
}

void VPhaser::setMix (float percent) noexcept
{
    // Halved so that 100 % gives 0.5, the equal blend; the default of 50 % gives 0.25.
    if (! std::isnan (percent))
        engine.setMix (juce::jlimit (0.0f, 1.0f, percent * 0.01f) * 0.5f);
}

void VPhaser::updateRate() noexcept
{
    // Sync without a host record falls through to the free rate, since there is no position to
    // align to.
    if (tempo.sync && tempo.host != nullptr)
    {
        const auto r = (float) EffectHelpers::syncedRate (tempo.tempo(), tempo.beats);
        engine.setRate (r); // not positive: the LFO stops
        engine.setPhase ((float) EffectHelpers::syncedPhase (tempo.host->position(), tempo.beats));
        return;
    }

    // No phase is set here, so changing the free rate does not move the sweep to a new position.
    engine.setRate (tempo.freeRate);
}

//==============================================================================
void VPhaser::onHostInfoChanged (const HostInfo* info)
{
    // Stored before updateRate(), which reads it. Later setter calls read it again, so the record
    // has to stay valid between host updates.
    tempo.host = info;
    updateRate();

    // From a transport start on, the sweep follows the host position alone.
    if (tempo.sync && EffectHelpers::transportStarted (info))
        engine.restartSweep();
}

void VPhaser::prepare (const juce::dsp::ProcessSpec& spec)
{
    engine.prepare (spec);
    // The increment depends on the sample rate.
    updateRate();
}

void VPhaser::reset()
{
    engine.reset();
}

void VPhaser::resetOnActivation()
{
    reset();
}

void VPhaser::process (juce::AudioBuffer<float>& block)
{
    engine.process (block.getArrayOfWritePointers(), 0, block.getNumSamples());
}
