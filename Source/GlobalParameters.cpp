// The processor's own 46 host-visible and 7 hidden parameters.
#include "ParameterMappings.h"
#include "PluginProcessor.h"
#include "StateLists.h"
#include "ui/ValueTexts.h"

using namespace ParameterMappings;

namespace
{
// Builds the parameters the host sees and the hidden ones, pairing a description with a setter
// that turns the host's value into the processor's own units. The small helpers make the
// description and mark how its setter is to be run; buildGlobalParameters then appends the pairs
// to two lists, and the order of the calls is the order in the list. Setters write settings,
// detectors, flags or the custom state, and capture the processor itself, so the lists must not be
// used after it is gone. The functions at the end serve the Gate switches and the random button.
kelo::ParameterInfo makeInfo (const juce::String& id, const juce::String& name, const juce::String& label,
                              juce::NormalisableRange<float> range, float def,
                              std::function<juce::String (float, int)> text = {})
{
    // Without a text function this field stays empty, and HostParameterTexts relies on that: a
    // 0..1 range in steps of 1 counts as an on/off toggle only while it has no text of its own.
    return { id, name, label, range, def, std::move (text) };
}

/** Setters that write custom state, other parameters or randomise the chain
    take a lock and allocate: they run on the message thread from every source. */
kelo::ParameterInfo onMessageThread (kelo::ParameterInfo info)
{
    // The description is taken by value and handed back, so these wrappers nest around makeInfo.
    // Each sets a different field or thread, as in onMessageThread (trigger (...)).
    info.setterThread = kelo::ApplyThread::message;
    return info;
}

/** A button whose press is an action: a press the host releases before the
    setter's thread takes it still acts. */
kelo::ParameterInfo trigger (kelo::ParameterInfo info)
{
    info.isTrigger = true;
    return info;
}

/** Setters that only store atomics run on the changing thread itself. */
kelo::ParameterInfo atOnce (kelo::ParameterInfo info)
{
    info.setterThread = kelo::ApplyThread::caller;
    return info;
}

// The four numbers are start, end, interval and skew. An interval of 0 means continuous; an
// interval of 1 makes the value stepped, so percentSteps has 101 positions where percent has no
// grid.
juce::NormalisableRange<float> percent()            { return { 0.0f, 100.0f, 0.0f, 1.0f }; }
juce::NormalisableRange<float> percentSteps()       { return { 0.0f, 100.0f, 1.0f, 1.0f }; }
juce::NormalisableRange<float> toggle()             { return { 0.0f, 1.0f, 1.0f, 1.0f }; }

} // namespace

// Entries are appended and nothing is cleared first, so a second call on the same lists would add
// each parameter twice.
void Vandrel::buildGlobalParameters (kelo::ParameterList& visible, kelo::ParameterList& hidden)
{
    auto add = [&visible] (kelo::ParameterInfo info, kelo::ParameterSetter setter) { visible.push_back ({ std::move (info), std::move (setter) }); };

    // Main controls; "5. RANDOM" comes before "4. BYPASS" in the host's order.
    add (makeInfo (ParamIds::Amount, "1. MACRO CONTROL", "%", percent(), 0.0f),
         [this] (float v) { macroValue = v / 100.0f; amountDirty = true; });
    // Percent becomes a factor, 25 giving 0.25, and goes both to the fixed setting and to the mix
    // in use.
    add (makeInfo (ParamIds::Mix, "2. GLOBAL MIX", "%", percent(), 100.0f),
         [this] (float v) { mixSettings.fixedValue = v / 100.0f; currentMix = v / 100.0f; });
    // Decibels become a linear gain: 0 dB gives 1 and 15 dB about 5.62. The bottom of the range is
    // treated apart, since -60 dB by the formula would still be 0.001 and not silence.
    add (makeInfo (ParamIds::Gain, "3. GLOBAL OUTPUT", "dB", { -60.0f, 15.0f, 0.0f, 1.0f }, 0.0f),
         [this] (float v) { outputSettings.fixedValue = (v == -60.0f || v <= -100.0f) ? 0.0f : std::pow (10.0f, 0.05f * v); });
    add (onMessageThread (trigger (makeInfo (ParamIds::GRand, "5. RANDOM", {}, toggle(), 0.0f))),
         [this] (float v) { if (triggerTurnedOn (lastRandom, v)) randomiseFromHost(); });
    // The flag and the custom state are written together under the same ID, so the saved state
    // agrees with what is running.
    add (onMessageThread (makeInfo (ParamIds::Byp, "4. BYPASS", {}, toggle(), 0.0f)),
         [this] (float v)
         {
             bypass.store (v != 0.0f);
             getCustomState().setValue (ParamIds::Byp, v != 0.0f);
         });

    // Follower, output range, LFO, mix range, Sequencer and Gate ranges.
    add (makeInfo (ParamIds::EVFsens, "Follower Detection", "%", percent(), 50.0f),
         [this] (float v) { followerSettings.threshold = -detectionDb (v); mainFollower.detector.threshold = followerSettings.threshold; });
    add (makeInfo (ParamIds::EVFrangeS, "Follower Range Start", "%", percent(), 0.0f), [this] (float v) { followerSettings.rangeStart = proportion (v); });
    add (makeInfo (ParamIds::EVFrangeE, "Follower Range End", "%", percent(), 100.0f), [this] (float v) { followerSettings.rangeEnd = proportion (v); });
    // The range is 0..100 although the label says seconds: followerSeconds makes the time.
    // HostParameterTexts holds its inverse, (s - 0.01) / 0.39 * 100, so 0 is 0.01 s and 100 is 0.4
    // s. Change both together.
    add (makeInfo (ParamIds::EVFattack, "Follower Attack", "s", percent(), 0.0f), [this] (float v) { mainFollower.detector.setAttack (followerSeconds (v)); });
    add (makeInfo (ParamIds::EVFrelease, "Follower Release", "s", percent(), 0.0f), [this] (float v) { mainFollower.detector.setRelease (followerSeconds (v)); });
    add (makeInfo (ParamIds::OutDynS, "Global Output Range Start", "%", percentSteps(), 10.0f), [this] (float v) { outputSettings.rangeStart = proportion (v); });
    add (makeInfo (ParamIds::OutDynE, "Global Output Range End", "%", percentSteps(), 100.0f), [this] (float v) { outputSettings.rangeEnd = proportion (v); });

    const auto waveNames = lfoWaveNames;
    // The text function holds the names by value because it outlives this call, and gives an empty
    // text for an index outside them. The setter truncates and clamps to 0..3.
    add (makeInfo (ParamIds::LFOModeWave, "LFO Wave", {}, { 0.0f, 3.0f, 1.0f, 1.0f }, 0.0f,
                   [waveNames] (float v, int) { const auto i = (int) v; return juce::isPositiveAndBelow (i, waveNames.size()) ? waveNames[i] : juce::String(); }),
         [this] (float v) { lfoSettings.wave = juce::jlimit (0, 3, (int) v); lfoSource.setWave (lfoSettings.wave); });
    // A skew below 1 gives the slow rates more of the knob's travel: 1 Hz, a sixth of the way up
    // in Hz, sits at about 0.44 of the normalised range.
    add (makeInfo (ParamIds::LFOModeLength, "LFO Rate", "Hz", { 0.04f, 6.0f, 0.0f, 0.45f }, 1.0f),
         [this] (float v) { lfoSettings.freeRate = v; lfoSource.setFreeRate (v); });
    add (makeInfo (ParamIds::LFOModeLengthSync, "LFO Rate Sync", {}, { 0.0f, 19.0f, 1.0f, 1.0f }, 2.0f,
                   [] (float v, int) { return ValueTexts::lfoNoteLength (v); }),
         [this] (float v)
         {
             // The value is an index into the table, not a length. It is held within the table's
             // size, so a table shorter than the parameter's 20 steps would repeat its last entry.
             lfoSettings.syncedLength = (float) lfoSyncTable[(size_t) juce::jlimit (0, (int) lfoSyncTable.size() - 1, (int) v)];
             lfoSettings.syncLengthChanged = true;
         });
    // Full smoothing is 0.5, not 1: a value of 50 gives 0.25.
    add (makeInfo (ParamIds::LFOModeSmooth, "LFO Smooth", "%", percent(), 0.0f), [this] (float v) { lfoSettings.smoothing = v * 0.01f * 0.5f; lfoSource.setSmoothing (lfoSettings.smoothing); });
    add (makeInfo (ParamIds::LFOModeAmountS, "LFO Range Start", "%", percentSteps(), 0.0f), [this] (float v) { lfoSettings.rangeStart = proportion (v); });
    add (makeInfo (ParamIds::LFOModeAmountE, "LFO Range End", "%", percentSteps(), 100.0f), [this] (float v) { lfoSettings.rangeEnd = proportion (v); });
    add (makeInfo (ParamIds::DryWetDynS, "Global Mix Range Start", "%", percentSteps(), 0.0f), [this] (float v) { mixSettings.rangeStart = proportion (v); });
    add (makeInfo (ParamIds::DryWetDynE, "Global Mix Range End", "%", percentSteps(), 100.0f), [this] (float v) { mixSettings.rangeEnd = proportion (v); });
    add (makeInfo (ParamIds::SeqRangeS, "Sequencer Range Start", "%", percentSteps(), 0.0f), [this] (float v) { sequencerSettings.rangeStart = proportion (v); });
    add (makeInfo (ParamIds::SeqRangeE, "Sequencer Range End", "%", percentSteps(), 100.0f), [this] (float v) { sequencerSettings.rangeEnd = proportion (v); });
    add (makeInfo (ParamIds::LiveRangeS, "Gate Range Start", "%", percentSteps(), 0.0f), [this] (float v) { gateSettings.rangeStart = proportion (v); });
    add (makeInfo (ParamIds::LiveRangeE, "Gate Range End", "%", percentSteps(), 100.0f), [this] (float v) { gateSettings.rangeEnd = proportion (v); });

    // Note-value switches: row i is 0.25 x 2^i beats.
    const char* const noteNames[] = { "1/16", "1/8", "1/4", "1/2", "1", "2", "4", "8" };
    // These IDs, gateIds and noteNames are read with the same index, so their order must match:
    // row 2 is "1/4" in each, 0.25 x 4 = 1 beat.
    const auto& sequencerIds = StateLists::sequencerLengthIds();
    const juce::String gateIds[] = { ParamIds::Gate1_16, ParamIds::Gate1_8, ParamIds::Gate1_4, ParamIds::Gate1_2,
                                     ParamIds::Gate1, ParamIds::Gate2, ParamIds::Gate4, ParamIds::Gate8 };

    // Only the first row starts lit, so the default is 1/16. The setter captures i by value
    // because it runs long after the loop has ended.
    for (int i = 0; i < 8; ++i)
        add (atOnce (makeInfo (sequencerIds[i], "Sequencer " + juce::String (noteNames[i]), {}, toggle(), i == 0 ? 1.0f : 0.0f)),
             [this, i] (float v)
             {
                 // A click, automation or MIDI that lights a note value sets the length. A
                 // restore or a resend only repeats stored values: the length travels in the
                 // state itself, and of several lit switches whichever came last would win.
                 if (v == 0.0f || changesAreQuiet())
                     return;
                 // Off the message thread the length waits for the hand-over this asks for,
                 // or the next save, whichever comes first.
                 sequencerLengthRequest.request (i);
                 // The request is stored before this choice, so whichever way it is taken up, the
                 // new length is already there to be found.
                 if (runsMessageSettersHere())
                     takeSequencerLengthRequest();
                 else
                     statusTimer.request();
             });

    for (int i = 0; i < 8; ++i)
        add (onMessageThread (makeInfo (gateIds[i], "Gate " + juce::String (noteNames[i]), {}, toggle(), 0.0f)),
             [this, i] (float v)
             {
                 // The length is stored whether the switch goes on or off; only the button state
                 // below follows v.
                 gateLength.store ((float) noteBeats (i));
                 getCustomState().setValue (ParamIds::TriggerButton, v != 0.0f);
                 showGateLengthButton (i, v != 0.0f);
             });

    // Sequencer stop and Sidechain.
    add (trigger (makeInfo (ParamIds::RStop, "Sequencer Stop", {}, toggle(), 0.0f)),
         [this] (float v)
         {
             if (! triggerTurnedOn (lastStop, v))
                 return;
             // Stop and start each clear the other's request, so the later press wins and the two
             // are not left pending together.
             sequencerSettings.stopRequest = true;
             sequencerSettings.startRequest = false;
             requestRunState (0);
         });
    // Unlike the Follower's detection, this threshold is written to the detector alone, with no
    // copy in the settings.
    add (makeInfo (ParamIds::SCsens, "Sidechain Detection", "%", percent(), 50.0f), [this] (float v) { sideChainFollower.detector.threshold = -detectionDb (v); });
    add (makeInfo (ParamIds::SCrangeS, "Sidechain Range Start", "%", percent(), 0.0f), [this] (float v) { sideChainSettings.rangeStart = proportion (v); });
    add (makeInfo (ParamIds::SCrangeE, "Sidechain Range End", "%", percent(), 100.0f), [this] (float v) { sideChainSettings.rangeEnd = proportion (v); });
    add (makeInfo (ParamIds::SCattack, "Sidechain Attack", "s", percent(), 0.0f), [this] (float v) { sideChainFollower.detector.setAttack (followerSeconds (v)); });
    add (makeInfo (ParamIds::SCrelease, "Sidechain Release", "s", percent(), 0.0f), [this] (float v) { sideChainFollower.detector.setRelease (followerSeconds (v)); });

    //==============================================================================
    auto addHidden = [&hidden] (kelo::ParameterInfo info, kelo::ParameterSetter setter) { hidden.push_back ({ std::move (info), std::move (setter) }); };

    addHidden (trigger (makeInfo (ParamIds::TriggerStart, "Trigger START", {}, toggle(), 0.0f)),
               [this] (float v) { if (triggerTurnedOn (lastTriggerStart, v)) gateDriver.running = true; });
    // Stop defaults to on and Start to off, the same pair that Gate Trigger writes when it is
    // released.
    addHidden (trigger (makeInfo (ParamIds::TriggerStop, "Trigger STOP", {}, toggle(), 1.0f)),
               [this] (float v)
               {
                   if (! triggerTurnedOn (lastTriggerStop, v))
                       return;
                   gateDriver.running = false;
                   pendingGateRestart.store (true); // the audio thread sets the phase back before its next block
               });
    // The default is read from the settings at the moment the list is built, so they must hold
    // their value by then. The setter marks the amount dirty, as the macro control does.
    addHidden (makeInfo (ParamIds::AlwOn, "Always On", {}, toggle(), settings.alwaysOn ? 1.0f : 0.0f),
               [this] (float v) { alwaysOn = v != 0.0f; amountDirty = true; });
    // Nothing is pushed when this changes; the value lives in the parameter alone. The setter is
    // an empty lambda because calling an empty std::function would throw.
    addHidden (makeInfo (ParamIds::MidiRand, "Note on Random", {}, { 0.0f, 2.0f, 1.0f, 1.0f }, 0.0f), [] (float) {});
    addHidden (makeInfo (ParamIds::Tails, "Tails", {}, toggle(), 1.0f), [this] (float v) { tails = v != 0.0f; });
    addHidden (trigger (makeInfo (ParamIds::RStart, "SEQUENCER START", {}, toggle(), 0.0f)),
               [this] (float v)
               {
                   if (! triggerTurnedOn (lastStart, v))
                       return;
                   // Mirrors Sequencer Stop with the flags swapped, and asks for run state 1
                   // instead of 0.
                   sequencerSettings.startRequest = true;
                   sequencerSettings.stopRequest = false;
                   requestRunState (1);
               });
    addHidden (onMessageThread (makeInfo (ParamIds::TriggerButton, "Gate Trigger", {}, toggle(), 0.0f)),
               [this] (float v)
               {
                   // The button writes the Start and Stop parameters as opposites rather than
                   // touching gateDriver here: on gives 1 and 0, off gives 0 and 1.
                   const auto& map = getParameterMap();
                   map.setValue (ParamIds::TriggerStart, v != 0.0f ? 1.0f : 0.0f);
                   map.setValue (ParamIds::TriggerStop, v != 0.0f ? 0.0f : 1.0f);
               });
}

void Vandrel::showGateLengthButton (int index, bool held)
{
    // The Gate switches' setters run on the message thread whatever moved them:
    // automation from the host's thread reaches them through the lock-free
    // hand-over the message thread drains every 20 ms, so nothing here is posted
    // from the audio thread. The editor may be closed, or not ours.
    if (! juce::MessageManager::existsAndIsCurrentThread())
    {
        // Debug builds stop here; release builds just return. Only the display is skipped, since
        // the setter has stored the length and the button state before calling.
        jassertfalse;
        return;
    }

    if (gateButtonDisplay != nullptr)
        gateButtonDisplay->gateButtonHeld (index, held);
}

void Vandrel::randomiseFromHost()
{
    // Counted before the work begins, so the number already includes the run in progress while the
    // slots and effects change.
    ++randomisations;
    randomiseUnlockedSlots();
    randomiseAllEffects();
}
