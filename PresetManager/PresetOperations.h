#pragma once

#include "LibraryListing.h"
#include "PresetNames.h"
#include "PresetManagerProcessor.h"

namespace PresetManager
{

/** The browser's preset operations without the window: each works out what to
    load, show or delete, and the window scrolls and repaints (message thread only). */
namespace PresetOperations
{
    /** A preset to load and the row to bring into view; nothing to do when file is empty. */
    struct Step
    {
        juce::File file;
        int row = -1;
    };

    /** The preset list's ".kelo" files, in list order: what next and previous
        step through. packRows are the indices of the pack rows (FileTable). */
    juce::Array<juce::File> getSteppingList (const juce::Array<juce::File>& rows, const juce::Array<int>& packRows);

    Step selectNext (const juce::Array<juce::File>& rows, const juce::Array<int>& packRows, const juce::File& current,
                     const juce::File& initPreset);
    Step selectPrevious (const juce::Array<juce::File>& rows, const juce::Array<int>& packRows, const juce::File& current,
                         const juce::File& initPreset);
    /** Any row but the last; a pack row loads nothing. */
    Step selectRandom (const juce::Array<juce::File>& rows, const juce::Array<int>& packRows, juce::Random& random);

    /** Listed packs with a preset whose base name holds the text, ignoring case (all packs with a file when empty), by path. */
    juce::Array<juce::File> findPacksMatchingSearch (const LibraryListing& listing, const juce::String& searchText);
    /** Listed packs with a preset tagged with the letter ("e": any tag or none) that also matches the search text, by path. */
    juce::Array<juce::File> findPacksMatchingFilter (const LibraryListing& listing, const juce::String& letter, const juce::String& searchText);
    /** One shown flag per pack: set for the packs among wanted (by path). */
    juce::Array<bool> flagsFor (const juce::Array<juce::File>& packList, const juce::Array<juce::File>& wanted);

    struct DeleteOutcome
    {
        bool deleted = false;
        Step next; // what becomes current afterwards
    };

    /** Deletes the current preset when it is a ".kelo" file directly in a listed pack
        (never INIT, never a path outside the library) and names the entry that
        becomes current: the one after it, stepping over a pack row (packRows as above). */
    DeleteOutcome deletePreset (const PresetLibrary& library, const juce::Array<juce::File>& rows, const juce::Array<int>& packRows,
                                const juce::File& current);

    /** What the delete prompt says when deletePreset deleted nothing. */
    inline const juce::String deleteRefusal { "this preset cannot be deleted" };
}

//==============================================================================
/** The three steps of saving from the browser: a name, a pack, the save. The
    dialog shows getOverwriteText while a file of that name is in the chosen pack;
    one confirm after that question overwrites it (message thread only). */
class SaveFlow
{
public:
    explicit SaveFlow (const PresetLibrary& library);

    enum class Outcome { notReady, confirmAgain, saved, failed };

    /** Opening the dialog: forgets the name, the pack and any warning. */
    void open();
    /** The name step; on success pendingPresetName is the name plus ".kelo". */
    NameCheck confirmName (const juce::String& typed);
    /** A pack tile was chosen: the warning is worked out again from the file and the note goes. */
    void choosePack (const juce::File& pack);
    /** The pack step's new pack: made and chosen, true; or refused, false, and the note says why. */
    bool makePack (const juce::String& typedName);
    /** The pack chooser's confirm. Over a file the question was not shown for
        (it appeared after the pack was chosen) it asks first: confirmAgain. Only
        a written file is loaded and tagged; a failed write leaves the library as
        it was and sets the note, and so does a confirm without a pack it may
        save into. */
    Outcome confirm (PresetManagerProcessor& processor);
    /** The text the note was about changed: the note goes. */
    void clearNote() { note = {}; }

    bool hasOverwriteWarning() const noexcept         { return overwriteWarning; }
    juce::String getOverwriteText() const;
    const juce::String& getPendingPresetName() const  { return pendingPresetName; }
    const juce::File& getChosenPack() const noexcept  { return chosenPack; }
    juce::File getTarget() const;
    /** Why the last step failed, for the dialog; empty after a success. */
    const juce::String& getNote() const noexcept      { return note; }

    inline static const juce::String overwriteQuestion { "are you sure you want to overwrite " };
    inline static const juce::String noPackChosen { "please choose a pack, or make a new one" };
    inline static const juce::String packGone { "this pack is no longer there, please choose another" };
    inline static const juce::String factoryPackChosen { "a factory pack takes no presets, please choose another" };

private:
    const PresetLibrary& library;
    juce::String pendingPresetName, note;
    juce::File chosenPack;
    bool overwriteWarning = false;
};

} // namespace PresetManager
