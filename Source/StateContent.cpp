// What the processor keeps out of every saved state, and the path every
// restore takes: migration of old versions, then the base load.
#include "PluginProcessor.h"
#include "StateLists.h"
#include <set>

juce::ValueTree Vandrel::saveState()
{
    auto tree = kelo::EasyAudioProcessor::saveState();
    removeIds (tree, StateLists::unsavedIds());
    return tree;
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

void Vandrel::applyStateTree (const juce::ValueTree& state)
{
    auto copy = state.createCopy();
    updateStateVersion (copy, &getParameterMap());

    // The bypass, the locks, the triggers and the other transient keys keep
    // the values this instance has, whatever a foreign or old tree holds.
    removeIds (copy, StateLists::unsavedIds());

    kelo::EasyAudioProcessor::loadState (copy);
}
