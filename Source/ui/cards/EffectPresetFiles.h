#pragma once

#include "kelo/FileWrites.h"
#include <JuceHeader.h>

/** Single-effect preset files: one folder per effect, "subeffect/<display name>"
    under the presets folder, holding "*.kelo" XML files of one effect's values. */
namespace EffectPresetFiles
{
    /** The name no file may be saved under: the list's first row stands for it. */
    inline const juce::String reservedName { "Default.kelo" };

    /** The folder of effect id's presets; an invalid File for an id outside 0..27 (any thread). */
    juce::File getFolder (int id);

    /** The "*.kelo" files directly in the folder, by full path compared upper-cased
        character by character; none when the folder is missing (message thread). */
    juce::Array<juce::File> list (const juce::File& folder);

    /** The list component's height for n files in a viewport of that height (any thread). */
    int listHeight (int numFiles, int viewportHeight) noexcept;

    /** The chosen file with ".kelo" added when its name lacks it (any thread). */
    juce::File withExtension (const juce::File& chosen);
    /** Whether a (completed) file name is the reserved one, compared case-sensitively (any thread). */
    bool isReserved (const juce::File& file);

    /** The file's preset tree: parsed once, and when its text lacks "PARAMSv2"
        parsed again with every "PARAMS" written "PARAMSv2". Invalid when the file
        is missing, too large or either parse fails (message thread). */
    juce::ValueTree read (const juce::File& file);

    /** Writes the tree as XML with the default text format, making the file's
        folder first when it is missing; on a failure the file stays as it was
        and the result says why (message thread). */
    kelo::WriteResult write (const juce::File& file, const juce::ValueTree& tree);
}
