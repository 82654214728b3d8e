#pragma once

#include "PresetTable.h"
#include "Source/PluginProcessor.h"

/** Turns a table row into the processor's state, as a user would set it in the
    editor, refusing anything the processor does not know (build machine only). */
namespace PresetRowApplier
{
    /** Applies the row to a processor fresh from construction; throws
        FactoryTable::RowError naming the row on an unknown effect, id, field or a
        value outside its range (message thread). */
    void apply (Vandrel& processor, const FactoryTable::PresetRow& row);

    /** The ProcessorId of an effect's display name (any case), or NoProcessor. */
    int findEffect (const juce::String& name);

    /** Every effect with its knobs and other parameters, then the global
        parameters and custom keys, with ranges and defaults: the reference the
        table is written against (message thread). */
    juce::String describeParameters (Vandrel& processor);
}
