#pragma once

#include "PresetLibrary.h"
#include "PresetNames.h"

namespace PresetManager
{

/** The browser's pack operations without the window: create, delete, rename and a
    new image, each confined to the library's own folders (message thread only). */
namespace PackOperations
{
    /** The shown flags carried over by path to a freshly listed pack list; new packs start hidden. */
    juce::Array<bool> realignShownFlags (const juce::Array<juce::File>& oldPacks, const juce::Array<bool>& oldFlags,
                                         const juce::Array<juce::File>& newPacks);

    struct Outcome
    {
        juce::Result result = juce::Result::ok();
        juce::File pack;
    };

    /** Makes the pack folder (an existing one keeps its presets) and gives it the next stock image. */
    Outcome createPack (const PresetLibrary& library, const juce::String& typedName);

    /** Deletes a listed pack with its presets and its thumbnails (same base name). */
    juce::Result deletePack (const PresetLibrary& library, const juce::File& pack);

    /** Moves the pack to the typed name ("." and "'" removed) and then its thumbnail and
        custom image; the old folder goes only once the new one holds everything. */
    Outcome renamePack (const PresetLibrary& library, const juce::File& pack, const juce::String& typedName);

    /** The image prompt's target text for a chosen file and whether it may be used. */
    struct ImageChoice
    {
        juce::File image;     // empty when refused
        juce::String target;  // the file's name, with the reason when refused
    };
    ImageChoice choosePackImage (const juce::File& chosen);

    /** Makes the chosen image the pack's custom image: copied first, then the pack's
        other custom images removed, then moved in place. The image the pack already
        has changes nothing. */
    juce::Result setCustomPackImage (const PresetLibrary& library, const juce::File& pack, const juce::File& chosenImage);

    inline const juce::String somethingWentWrong { ": something went wrong" };
}

} // namespace PresetManager
