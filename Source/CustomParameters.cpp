// The processor's own custom-state keys and what a change of each does.
#include "PluginProcessor.h"
#include "main/ModulatedParameter.h"

void Vandrel::addCustomParameters()
{
    auto none = std::function<void (const juce::var&)>();
    auto curveOf = [] (const juce::var& v) { return ModulatedParameter::curveCoefficient ((float) v); };

    addCustomParameter (ParamIds::Preset, juce::String(), none);
    addCustomParameter (ParamIds::Packs, juce::String(), none);
    addCustomParameter (ParamIds::MidiCCs, juce::String(), none);
    addCustomParameter (ParamIds::Byp, false, [this] (const juce::var&)
    {
        // The host parameter follows on the message thread (publishStatus). It
        // reads the key when it runs, so quick toggles settle on the last value
        // instead of bouncing between the two stores.
        pendingBypassMirror.store (true);
        statusTimer.request();
    });
    addCustomParameter (ParamIds::isStuck, false, none);
    addCustomParameter (ParamIds::LFOModeAmountU, 0.0, [this, curveOf] (const juce::var& v) { lfoSettings.curve = curveOf (v); }, kelo::ApplyThread::audio);
    // Until a host reports a playing transport, it is stopped: the key starts where
    // the blocks' status does, so that no first block changes a saved state.
    addCustomParameter (ParamIds::isStopped, stoppedStatus.load(), none);
    addCustomParameter (ParamIds::MidiRand, 0, none);
    addCustomParameter (ParamIds::Safety, settings.safety, [this] (const juce::var& v) { safetyLimiter.onTarget = (bool) v ? 1.0f : 0.0f; }, kelo::ApplyThread::audio);
    addCustomParameter (ParamIds::DryWetMacro, false, [this] (const juce::var& v) { mixSettings.dynamic = (bool) v; }, kelo::ApplyThread::audio);
    addCustomParameter (ParamIds::OutMacro, false, [this] (const juce::var& v) { outputSettings.dynamic = (bool) v; }, kelo::ApplyThread::audio);
    addCustomParameter (ParamIds::MidiCCOnOff, settings.midiCCOn, [this] (const juce::var& v) { setCcEnabled ((bool) v); });
    addCustomParameter (ParamIds::MidiLearnOnOff, false, [this] (const juce::var& v) { setLearnMode ((bool) v); });
    addCustomParameter (ParamIds::ShSemi, false, [this] (const juce::var& v)
    {
        semitoneFlag = (bool) v;
        for (auto* effect : effects)
            for (auto& [info, setter] : effect->getOtherParameters())
                if (info.id == ParamIds::ShSemi && setter)
                    setter (semitoneFlag ? 1.0f : 0.0f);
    }, kelo::ApplyThread::audio);
    addCustomParameter (ParamIds::SeqToggle, false, none);
    addCustomParameter (ParamIds::RLock, false, none);
    addCustomParameter (ParamIds::ModeLock, false, [] (const juce::var&) {});

    for (int slot = 0; slot < EffectChain::numSlots; ++slot)
    {
        const bool def = slot >= 3;
        slotRandomFlags[(size_t) slot] = def;
        addCustomParameter (ParamIds::PLock + juce::String (slot), def,
                            [this, slot] (const juce::var& v) { slotRandomFlags[(size_t) slot] = (bool) v; });
    }

    addCustomParameter (ParamIds::Width, (double) settings.width, none);
    addCustomParameter (ParamIds::Height, (double) settings.height, none);
    addCustomParameter (ParamIds::Dark, settings.dark, none);
    addCustomParameter (ParamIds::Help, false, none);

    juce::Array<juce::var> emptyChain;
    for (int i = 0; i < EffectChain::numSlots; ++i)
        emptyChain.add (-1);
    addCustomParameter (ParamIds::Proc, emptyChain, [this] (const juce::var& v)
    {
        // Every write hands over all seven slots, normalised, so no old effect survives a short list.
        effectChain->setPendingOrder (EffectChain::normaliseOrder (v));
        // An effect dropped before the audio thread ever ran it gives its buffers back there.
        statusTimer.request();
    });

    addCustomParameter (ParamIds::ROn, 0, [this] (const juce::var& v)
    {
        // A saved mode from outside may be any number; one out of range simply gives no amount.
        const auto d = (double) v;
        mode = (std::isfinite (d) && std::abs (d) < 1000.0) ? (int) d : -1;
        sequencerSettings.sequencerMode = mode == ModulationMode::Sequencer;
        if (mode != ModulationMode::Sequencer && sequencerSettings.running)
            sequencerSettings.stopRequest = true;
        amountDirty = true;
    }, kelo::ApplyThread::audio);
    addCustomParameter (ParamIds::RState, 0, none);
    // A fresh instance lights "Sequencer 1/16", so its length is that note value.
    addCustomParameter (ParamIds::RLen, noteBeats (0), [this] (const juce::var& v)
    {
        // A length that is not a positive number would divide by zero in the sequencer.
        const auto beats = (double) v;
        if (std::isfinite (beats) && beats > 0.0)
            sequencerSettings.length = beats;
    }, kelo::ApplyThread::audio);
    addCustomParameter (ParamIds::RPend, false, [this] (const juce::var& v) { sequencerSettings.pendulum = (bool) v; }, kelo::ApplyThread::audio);
    addCustomParameter (ParamIds::RLoop, false, [this] (const juce::var& v) { sequencerSettings.loop = (bool) v; }, kelo::ApplyThread::audio);
    addCustomParameter (ParamIds::TriggerPendulum, false, [this] (const juce::var& v) { pendingGatePendulum.store ((bool) v); });
    addCustomParameter (ParamIds::TriggerLoop, false, [this] (const juce::var& v) { gateDriver.loop = (bool) v; gateSettings.loopCopy = (bool) v; }, kelo::ApplyThread::audio);
    addCustomParameter (ParamIds::TriggerButton, false, [this] (const juce::var& v)
    {
        getParameterMap().setValue (ParamIds::TriggerButton, (bool) v ? 1.0f : 0.0f);
    });
    addCustomParameter (ParamIds::EVFrangeU, 0.0, [this, curveOf] (const juce::var& v) { followerSettings.curve = curveOf (v); }, kelo::ApplyThread::audio);
    addCustomParameter (ParamIds::LFOModeSync, false, [this] (const juce::var& v) { lfoSettings.sync = (bool) v; }, kelo::ApplyThread::audio);
    addCustomParameter (ParamIds::SCrangeU, 0.0, [this, curveOf] (const juce::var& v) { sideChainSettings.curve = curveOf (v); }, kelo::ApplyThread::audio);
    addCustomParameter (ParamIds::tooltipsOnOff, settings.tooltipsOn, none);
    addCustomParameter (ParamIds::isPitchPlusOn, false, none);
    // The block reads this key every block; it takes it from an atomic copy, never from the store.
    addCustomParameter (ParamIds::isSmoothingOn, settings.smoothingOn, [this] (const juce::var& v) { smoothingOnFlag.store ((bool) v); });
    addCustomParameter (ParamIds::MakeDefault, false, [this] (const juce::var& v)
    {
        if ((bool) v)
            saveSettings();
    });
}
