/*
 * Turns knob values and the host's transport record into settings for one flanger engine, which
 * then works on the block in place. The rate has two sources, the free knob and the synced note
 * length. Both are kept in tempo with the sync switch and the host record, and updateRate picks
 * the source when one of them changes. Depth, feedback and mix do not touch that state and go
 * straight to the engine.
 */
#include "VFlanger.h"
#include "ModulatedDelayKnobs.h"

using namespace EffectHelpers;

namespace
{
constexpr float lfoOff = -1.0f;
}

VFlanger::VFlanger()
{
    // Captured by value below, because the callback outlives this local table.
    const auto rates = RateDivisions();

    kelo::ParameterList knobs;
    knobs.push_back ({ { "FlRatf", "Flanger Rate Free", "Hz", { minFreeRate, maxFreeRate, 0.0f, 0.33f }, 1.0f,
                         offOrTwoDecimalsText (minFreeRate) },
                       [this] (float v) { setFreeRate (v); } });
    knobs.push_back ({ { "FlRats", "Flanger Rate Sync", "", { 0.0f, 12.0f, 1.0f, 1.0f }, 0.0f, choiceText (rates.names) },
                       [this, rates] (float v) { setSyncedLength ((float) rates.beatsAt (v)); } });
    knobs.push_back ({ { "FlDep", "Flanger Depth", "%", { 0.0f, 100.0f, 0.0f, 1.0f }, 50.0f, {} },
                       [this] (float v) { setDepth (v); } });
    knobs.push_back ({ { "FlFdbk", "Flanger Feedback", "%", { 0.0f, 100.0f, 0.0f, 1.0f }, 20.0f, {} },
                       [this] (float v) { setFeedback (v); } });
    knobs.push_back ({ { "FlMix", "Flanger Mix", "%", { 0.0f, 100.0f, 0.0f, 1.0f }, 50.0f, {} },
                       [this] (float v) { setMix (v); } });
    setModulatedParameters (knobs);

    kelo::ParameterList others;
    others.push_back ({ { "FlRatm", "Flanger Sync", "", { 0.0f, 1.0f, 1.0f, 1.0f }, 0.0f, {} },
                        [this] (float v) { setSync (v); } });
    setOtherParameters (std::move (others));
}

VFlanger::~VFlanger() = default;

void VFlanger::updateRate() noexcept
{
    // Until a host record has arrived the pointer is null, and the free rate runs even with sync
    // on.
    if (tempo.sync && tempo.host != nullptr)
    {
        // A bad host tempo never arrives here: tempo() keeps the last good one, and
        // before the first good one the rate is 0, which stops the LFO.
        const auto r = (float) syncedRate (tempo.tempo(), tempo.beats);
        engine.setRate (r > 0.0f ? r : lfoOff);
        engine.setPhase ((float) syncedPhase (tempo.host->position(), tempo.beats));
        return;
    }

    // "OFF" stops the LFO and leaves its rate and phase where they were.
    engine.setRate (tempo.freeRate);
}

void VFlanger::setFreeRate (float hz) noexcept
{
    const auto hold = [] (float v)
    {
        // The clamp returns the exact bottom value, so the equality test is reliable: 0.05 becomes
        // 0.09 and then -1, while 0.5 stays 0.5.
        v = juce::jlimit (minFreeRate, maxFreeRate, v);
        return v == minFreeRate ? lfoOff : v;
    };
    if (storeFreeRate (tempo.freeRate, hz, hold))
        updateRate();
}

void VFlanger::setSyncedLength (float beats) noexcept
{
    if (storeNoteLength (tempo.beats, beats))
        updateRate();
}

void VFlanger::setDepth (float percent) noexcept { ModulatedDelayKnobs::setDepth (engine, percent); }

void VFlanger::setFeedback (float percent) noexcept { ModulatedDelayKnobs::setFeedback (engine, percent); }

void VFlanger::setMix (float percent) noexcept { ModulatedDelayKnobs::setMix (engine, percent); }

void VFlanger::setSync (float on) noexcept
{
    tempo.sync = finiteOr (on, 0.0f) != 0.0f;
    updateRate();
}

void VFlanger::onHostInfoChanged (const HostInfo* info)
{
    // The pointer is kept, not a copy, and later setter calls read through it in updateRate, so
    // the record has to stay alive until the next call here.
    tempo.host = info;
    updateRate();
}

void VFlanger::reset() { engine.reset(); }

void VFlanger::process (juce::AudioBuffer<float>& block)
{
    engine.process (block.getArrayOfWritePointers(), 0, block.getNumSamples());
}

void VFlanger::prepare (const juce::dsp::ProcessSpec& spec)
{
    engine.prepare (spec);
}
