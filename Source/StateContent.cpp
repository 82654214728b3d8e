// What the processor keeps out of every saved state, and the path every
// restore takes: migration of old versions, then the base load.
#include "PluginProcessor.h"
#include "StateLists.h"
#include <set>

namespace
{
bool holdsAnyOf (const juce::ValueTree& tree, const juce::StringArray& ids)
{
    for (const auto& section : tree)
        for (const auto& entry : section)
            if (ids.contains (entry.getProperty (Vandrel2::StateIds::id).toString()))
                return true;
    return false;
}

/** The switches set no length while they are restored: a tree that lights one
    without saying the length (a "0.2" state loses it) takes the longest note
    value it lights, as it would once its switches had been clicked in order. */
void followLitSequencerSwitch (Vandrel& processor, const juce::ValueTree& tree)
{
    const auto& ids = StateLists::sequencerLengthIds();
    for (int i = ids.size(); --i >= 0;)
        if (holdsAnyOf (tree, { ids[i] }) && processor.getParameterMap().getValue (ids[i]) != 0.0f)
        {
            processor.getCustomState().setValue (ParamIds::RLen, Vandrel::noteBeats (i));
            return;
        }
}
} // namespace

juce::ValueTree Vandrel::saveState()
{
    // What the host's last changes left for the message thread belongs to the state
    // they made: the length a note switch asked for, the controllers MIDI learned.
    takeSequencerLengthRequest();
    handOverLearnedBindings();
    auto tree = kelo::EasyAudioProcessor::saveState();
    removeIds (tree, StateLists::unsavedIds());
    return tree;
}

void Vandrel::takeSequencerLengthRequest()
{
    sequencerLengthRequest.take ([this] (int index) { getCustomState().setValue (ParamIds::RLen, noteBeats (index)); });
}

void Vandrel::removeIds (juce::ValueTree& tree, const juce::StringArray& ids)
{
    const std::set<juce::String> doomed (ids.begin(), ids.end());

    for (auto section : tree)
        // Every entry of a listed id goes, so a repeated entry cannot slip through.
        for (int i = section.getNumChildren(); --i >= 0;)
            if (doomed.count (section.getChild (i).getProperty (Vandrel2::StateIds::id).toString()) > 0)
                section.removeChild (i, nullptr);
}

void Vandrel::applyStateTree (juce::ValueTree copy)
{
    updateStateVersion (copy, &getParameterMap());

    // The bypass, the locks, the triggers and the other transient keys keep
    // the values this instance has, whatever a foreign or old tree holds.
    removeIds (copy, StateLists::unsavedIds());

    kelo::EasyAudioProcessor::loadState (copy);

    if (! holdsAnyOf (copy, { ParamIds::RLen }))
        followLitSequencerSwitch (*this, copy);
}
