#pragma once

#include "PresetLibrary.h"
#include "PresetNames.h"

namespace PresetManager
{

/** The browser's pack operations without the window: create, delete, rename, a
    new image and the new folder of an imported pack, each confined to the library's
    own folders (message thread only). */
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

    /** Why a pack may not take this name: an entry of the presets root bears it
        already, or a factory pack does (installed or not: the install would fill
        it), compared ignoring case as the library compares names. The pack given
        as own may keep its own name. Empty when the name is free (message thread). */
    juce::String whyNameIsTaken (const PresetLibrary& library, const juce::String& name, const juce::File& own = {});

    /** Makes a new, empty pack folder and gives it the next stock image. A taken
        name is refused with its reason and changes nothing on disk: the pack of
        that name keeps its presets and its image (message thread). */
    Outcome createPack (const PresetLibrary& library, const juce::String& typedName);

    /** Makes a new, empty pack folder for an import: the wanted name when nothing bears it,
        else the first free of "wanted 2", "wanted 3", ... A name is taken by any entry of the
        presets root, a factory pack (installed or not) and a pack image in "custom" or
        "thumbnails", compared ignoring case as the library compares names, so the new pack
        can neither merge into another nor inherit or replace its image. Never returns a
        folder that existed before; an empty file when none could be made (message thread). */
    juce::File createUniquePack (const PresetLibrary& library, const juce::String& wanted);

    /** Deletes a listed pack with its presets and its thumbnails (same base name). */
    juce::Result deletePack (const PresetLibrary& library, const juce::File& pack);

    /** Moves the pack to the typed name ("." and "'" removed) by a rename, then its
        thumbnail, custom image and its presets' tag and marker files, whose names
        hold the pack's name. Only a pack on a volume of its own is copied instead,
        and the old folder goes only once the new one holds everything.
        A name another pack has (see whyNameIsTaken) is refused: a rename never
        merges into a pack nor replaces its presets (message thread). */
    Outcome renamePack (const PresetLibrary& library, const juce::File& pack, const juce::String& typedName);

    /** The image prompt's target text for a chosen file and whether it may be used. */
    struct ImageChoice
    {
        juce::File image;     // empty when refused
        juce::String target;  // the file's name, with the reason when refused
    };
    ImageChoice choosePackImage (const juce::File& chosen);

    /** Makes the chosen image the pack's custom image: written whole into its place
        first, and only then the pack's other custom images removed, so a failed
        write leaves the pack the image it had. The image the pack already has
        changes nothing. */
    juce::Result setCustomPackImage (const PresetLibrary& library, const juce::File& pack, const juce::File& chosenImage);

    inline const juce::String somethingWentWrong { ": something went wrong" };
    /** What a pack prompt says when its pack went from disk while it was open. */
    inline const juce::String packGone { "this pack is no longer there" };
    /** What the image prompt says on a confirm before an image was chosen (or after one was refused). */
    inline const juce::String noImageChosen { "please choose a png or jpeg image first" };
}

} // namespace PresetManager
