/*
 * Names the entries that saving, restoring, converting and presets treat apart from the rest.
 * Longer lists are assembled from shorter ones, so a change to the LFO or Sequencer ids also
 * reaches the mode lists built on them. Saving and restoring both strip unsavedIds, while the
 * migration code uses stillHiddenIds01 and idsRemovedIn03. Entries are matched by their exact
 * text, so an id must be spelled here just as the trees store it.
 */
#include "StateLists.h"
#include "Parameters.h"

namespace
{
// Yields seven ids, PLock followed by 0 to 6; the loop bound has to follow the number of slots.
juce::StringArray slotLocks()
{
    juce::StringArray ids;
    for (int slot = 0; slot < 7; ++slot)
        ids.add (ParamIds::PLock + juce::String (slot));
    return ids;
}

const juce::StringArray& lfoSettingIds()
{
    static const juce::StringArray ids { "LFOModeSync", "LFOModeWave", "LFOModeAmount", "LFOModeLength", "LFOModeSmooth",
                                         "LFOModeAmountE", "LFOModeLengthSync", "LFOModeAmountU", "LFOModeAmountS" };
    return ids;
}
} // namespace

namespace StateLists
{

const juce::StringArray& unsavedIds()
{
    static const juce::StringArray ids { "RLock", "Help", "RState", "Gate1_16", "Gate1_8", "Gate1_4", "Gate1_2", "Gate1",
                                         "Gate2", "Gate4", "Gate8", "TriggerStart", "TriggerStop", "TriggerButton", "Byp",
                                         "MakeDefault" };
    return ids;
}

// Conversion moves each hidden entry not listed here to the host-visible parameters, so leaving an
// id out changes where its value lands.
const juce::StringArray& stillHiddenIds01()
{
    static const juce::StringArray ids { "AlwOn", "MidiRand", "GRand", "Safety", "DryWetMacro", "OutMacro" };
    return ids;
}

// A "0.1" tree loses these too, since it is first converted to "0.2" and then takes the same step.
// RLen is among them, which is why applyStateTree may have to derive the length from a lit
// Sequencer switch.
const juce::StringArray& idsRemovedIn03()
{
    static const juce::StringArray ids = []
    {
        juce::StringArray a { "Amount", "TriggerLoop", "TriggerPendulum", "RLen", "RPend", "RLoop", "AlwOn", "Mix", "Gain" };
        a.addArray (slotLocks());
        return a;
    }();
    return ids;
}

const juce::StringArray& presetExcludedIds()
{
    static const juce::StringArray ids = []
    {
        juce::StringArray a { "ModeLock", "Gain", "AlwOn", "MidiRand", "GRand", "Safety", "OutMacro", "OutDynS", "OutDynE",
                              "Gate1_16", "Gate1_8", "Gate1_4", "Gate1_2", "Gate1", "Gate2", "Gate4", "Gate8", "Byp",
                              "Width", "Height", "Dark", "Preset", "Packs", "MidiCCOnOff", "MidiLearnOnOff", "MidiCCs" };
        a.addArray (slotLocks());
        a.addArray ({ "isStuck", "tooltipsOnOff", "isPitchPlusOn", "MakeDefault" });
        return a;
    }();
    return ids;
}

// Building this list calls sequencerLengthIds and lfoSettingIds during its own initialisation.
// Those must never call back here: re-entering a static's initialisation is undefined behaviour.
const juce::StringArray& modeSettingIds()
{
    static const juce::StringArray ids = []
    {
        juce::StringArray a { "Amount", "LiveRangeE", "LiveRangeS", "SeqRangeE", "SeqRangeS", "TriggerLoop", "TriggerStop",
                              "TriggerStart", "TriggerButton", "TriggerPendulum", "EVFattack", "EVFrelease", "EVFsens",
                              "EVFrangeE", "EVFrangeU", "EVFrangeS", "SCattack", "SCrelease", "SCsens", "SCrangeE",
                              "SCrangeU", "SCrangeS" };
        a.addArray (lfoSettingIds());
        a.addArray (sequencerLengthIds());
        a.addArray ({ "RLen", "RPend", "RLoop" });
        return a;
    }();
    return ids;
}

const juce::StringArray& modeSettingIdsExceptLfo()
{
    static const juce::StringArray ids = []
    {
        // Plain auto makes a copy; with a reference, the removals below would strip the LFO ids
        // from the shared list.
        auto a = modeSettingIds();
        for (const auto& id : lfoSettingIds())
            a.removeString (id);
        return a;
    }();
    return ids;
}

const juce::StringArray& modeLockIds()
{
    static const juce::StringArray ids = []
    {
        juce::StringArray a { "ROn" };
        a.addArray (modeSettingIds());
        a.add ("MakeDefault");
        return a;
    }();
    return ids;
}

// The position is the meaning: the index is passed to noteBeats, so Sequencer1_4 at 2 stands for 1
// beat and Sequencer8 at 7 for 32. The restore walks it from the end to find the longest lit
// value, so new entries must keep the ascending order.
const juce::StringArray& sequencerLengthIds()
{
    static const juce::StringArray ids { "Sequencer1_16", "Sequencer1_8", "Sequencer1_4", "Sequencer1_2",
                                         "Sequencer1", "Sequencer2", "Sequencer4", "Sequencer8" };
    return ids;
}

// presetExcludedIds spells out these same four ids itself, so a flag added here does not reach
// that list.
const juce::StringArray& transientFlagIds()
{
    static const juce::StringArray ids { "isStuck", "tooltipsOnOff", "isPitchPlusOn", "MakeDefault" };
    return ids;
}

} // namespace StateLists
