#pragma once

#include "PresetTable.h"

/** The preset layout of the plug-in's first version, written for the "V1 Presets"
    pack so that those files reach users as that version left them and load
    through the old-layout reading and the state migration of "0.1" (build machine only). */
namespace PreviousFormat
{
    /** The first version's tree of a current preset tree: root "Vandrel" with
        version "0.1", sections without "v2", the old ids and units. Throws RowError, naming the
        row, for an effect or a chained knob's value the first version could not hold;
        an unchained effect's value it could not hold is left out. */
    juce::ValueTree fromCurrent (const juce::ValueTree& current, const FactoryTable::Origin& origin,
                                 const std::function<bool (const juce::String& knobId)>& isChainedKnob);
}
