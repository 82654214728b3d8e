/*
 * Works out which preset the browser loads next, which packs a search or filter shows, what a
 * delete removes, and how a save goes from a typed name to a written file. The stepping functions
 * take the shown rows and the indices of the pack rows among them, and hand back a file and a row
 * without loading anything. SaveFlow keeps its name, pack, note and overwrite warning between
 * calls, so order matters: open, confirmName, choosePack or makePack, then confirm. It holds the
 * library by reference, so the library must outlive it.
 */
#include "PresetOperations.h"
#include "PackOperations.h"
#include "kelo/ProductFiles.h"
#include "kelo/TextBytes.h"
#include "kelo/XmlText.h"

namespace PresetManager
{
namespace PresetOperations
{

juce::Array<juce::File> getSteppingList (const juce::Array<juce::File>& rows, const juce::Array<int>& packRows)
{
    // The rows' kinds are known from the listing: a step looks at no file.
    juce::Array<juce::File> list;
    for (int i = 0; i < rows.size(); ++i)
        if (! packRows.contains (i) && rows.getReference (i).getFileExtension().equalsIgnoreCase (Vandrel2::presetExtension))
            list.add (rows.getReference (i));
    return list;
}

Step selectNext (const juce::Array<juce::File>& rows, const juce::Array<int>& packRows, const juce::File& current,
                 const juce::File& initPreset)
{
    if (current == juce::File())
        return {};
    const auto list = getSteppingList (rows, packRows);
    const auto i = list.indexOf (current);
    // A preset outside the list has i = -1 and so steps to entry 0, while a file named like INIT
    // goes to entry 1 wherever it stands. Past the end it wraps: with 4 entries, i = 3 gives 4,
    // which becomes 0.
    auto candidate = current.getFileName() == initPreset.getFileName() ? 1 : i + 1;
    if (candidate >= list.size())
        candidate = 0;
    // Only an empty list fails here, since the wrap has already brought every other candidate into
    // range.
    if (! juce::isPositiveAndBelow (candidate, list.size()))
        return {};
    return { list[candidate], candidate + 10 };
}

Step selectPrevious (const juce::Array<juce::File>& rows, const juce::Array<int>& packRows, const juce::File& current,
                     const juce::File& initPreset)
{
    if (current == juce::File())
        return {};
    const auto list = getSteppingList (rows, packRows);
    const auto i = list.indexOf (current);
    // The first two entries both lead back to INIT, so stepping back does not wrap to the end of
    // the list. From i = 2 on it goes to i - 1; a preset not in the list goes to entry 0.
    if (i == 0 || i == 1)
        return { initPreset, i + 9 };
    const auto candidate = i >= 2 ? i - 1 : 0;
    if (! juce::isPositiveAndBelow (candidate, list.size()))
        return {};
    return { list[candidate], candidate + 10 };
}

Step selectRandom (const juce::Array<juce::File>& rows, const juce::Array<int>& packRows, juce::Random& random)
{
    if (rows.size() <= 1)
        return {};
    // nextInt needs an argument above 0, hence the early return for one row or none. With 5 rows r
    // is 0 to 3, and it indexes rows itself, so it can be compared with packRows directly.
    const auto r = random.nextInt (rows.size() - 1);
    if (packRows.contains (r))
        return {};
    return { rows[r], r };
}

namespace
{
    bool baseNameContains (const juce::File& f, const juce::String& text)
    {
        return text.isEmpty() || getBaseName (f).toUpperCase().contains (text.toUpperCase());
    }

    template <typename Matches>
    juce::Array<juce::File> packsWhere (const LibraryListing& listing, Matches matches)
    {
        juce::Array<juce::File> result;
        for (const auto& pack : listing.getPacks())
            for (const auto& f : listing.getFiles (pack))
                if (matches (f))
                {
                    // One matching file is enough, and leaving the inner loop here adds the pack
                    // once however many match. A pack without files is not added even when the
                    // search text is empty.
                    result.add (pack);
                    break;
                }
        sortByPath (result);
        return result;
    }
}

juce::Array<juce::File> findPacksMatchingSearch (const LibraryListing& listing, const juce::String& searchText)
{
    return packsWhere (listing, [&] (const juce::File& f) { return baseNameContains (f, searchText); });
}

juce::Array<juce::File> findPacksMatchingFilter (const LibraryListing& listing, const juce::String& letter, const juce::String& searchText)
{
    return packsWhere (listing, [&] (const juce::File& f)
    {
        // With "e" the tag text is not looked up at all; any other letter must equal the file's
        // tag text exactly.
        return (letter == "e" || listing.getTagText (f) == letter) && baseNameContains (f, searchText);
    });
}

// Flag i belongs to packList[i], so the two arrays must be read in the same order.
juce::Array<bool> flagsFor (const juce::Array<juce::File>& packList, const juce::Array<juce::File>& wanted)
{
    juce::Array<bool> flags;
    for (const auto& pack : packList)
        flags.add (wanted.contains (pack));
    return flags;
}

DeleteOutcome deletePreset (const PresetLibrary& library, const juce::Array<juce::File>& rows, const juce::Array<int>& packRows,
                            const juce::File& current)
{
    // What is deleted is checked on disk, not in the listing, which may be a moment old.
    DeleteOutcome outcome;
    if (current == juce::File() || ! current.existsAsFile() || current == library.getInitPreset()
        || ! current.getFileExtension().equalsIgnoreCase (Vandrel2::presetExtension)
        || ! library.isListedPack (current.getParentDirectory()))
        return outcome;

    // packRows index the rows as passed in, so they are turned into files before the sort below
    // can move the entries.
    juce::Array<juce::File> packRowFiles;
    for (const auto i : packRows)
        packRowFiles.add (rows[i]);
    auto sorted = rows;
    sortByPath (sorted);
    const auto a = sorted.indexOf (current);
    // The successor is picked before the file goes. With 5 sorted rows, current at 2 and a pack
    // row at 3, next is 4; with current at 4, next is 5, cut back to 4, which is current itself
    // and so gives no next step.
    auto next = (a + 1 < sorted.size() && packRowFiles.contains (sorted.getReference (a + 1))) ? a + 2 : a + 1;
    next = juce::jmin (next, sorted.size() - 1);

    if (! current.deleteFile())
        return outcome;

    outcome.deleted = true;
    // The deleted file itself (the last row) is nothing to load any more.
    if (juce::isPositiveAndBelow (next, sorted.size()) && sorted[next] != current)
        outcome.next = { sorted[next], next };
    return outcome;
}

} // namespace PresetOperations

//==============================================================================
SaveFlow::SaveFlow (const PresetLibrary& lib) : library (lib) {}

void SaveFlow::open()
{
    pendingPresetName = {};
    note = {};
    chosenPack = juce::File();
    overwriteWarning = false;
}

// A refused name clears the pending one, so getTarget is empty until a valid name is given. The
// overwrite warning is not worked out here but in choosePack, which therefore comes after this
// step.
NameCheck SaveFlow::confirmName (const juce::String& typed)
{
    auto check = checkName (typed);
    note = check.reason;
    pendingPresetName = check.isValid() ? check.name + Vandrel2::presetExtension : juce::String();
    return check;
}

juce::File SaveFlow::getTarget() const
{
    if (chosenPack == juce::File() || pendingPresetName.isEmpty())
        return {};
    return chosenPack.getChildFile (pendingPresetName);
}

void SaveFlow::choosePack (const juce::File& pack)
{
    chosenPack = pack;
    // Without a pending name the target is the empty file, which does not exist, so no warning is
    // raised.
    overwriteWarning = getTarget().exists();
    // A pack chosen answers the refusal that asked for one.
    note = {};
}

juce::String SaveFlow::getOverwriteText() const
{
    // For "Warm Pad.kelo" the dialog reads "are you sure you want to overwrite Warm Pad?".
    return overwriteWarning ? overwriteQuestion + pendingPresetName.replace (Vandrel2::presetExtension, {}) + "?" : juce::String();
}

// A refusal leaves the pack chosen before, and its warning, as they were.
bool SaveFlow::makePack (const juce::String& typedName)
{
    const auto outcome = PackOperations::createPack (library, typedName);
    if (outcome.result.failed())
    {
        note = outcome.result.getErrorMessage();
        return false;
    }
    choosePack (outcome.pack);
    note = {};
    return true;
}

SaveFlow::Outcome SaveFlow::confirm (PresetManagerProcessor& processor)
{
    // Each refusal says why: a confirm that seems to do nothing reads as a broken button.
    const auto target = getTarget();
    const auto factory = library.getFactoryPacks();
    // The first reason that applies wins, and the missing target comes first because the later
    // tests need a chosen pack. Nothing has been written when notReady is returned.
    if (target == juce::File())
        note = pendingPresetName.isEmpty() ? juce::String ("please type a name first") : noPackChosen;
    else if (std::any_of (factory.begin(), factory.end(), [&] (const juce::File& p) { return samePath (p, chosenPack); }))
        note = factoryPackChosen;
    else if (! library.isListedPack (chosenPack))
        note = packGone;
    else
        note = {};
    if (note.isNotEmpty())
        return Outcome::notReady;

    // The question shown with the chosen pack is the one confirmation an overwrite
    // takes; a file that appeared since it was chosen is asked about first.
    if (! overwriteWarning && target.exists())
    {
        overwriteWarning = true;
        return Outcome::confirmAgain;
    }

    // A failed write returns before the load, the tag and the marker. The warning stays as it was,
    // so a retry over a confirmed file does not ask again.
    if (! processor.savePreset (target.getFullPathName()))
    {
        note = "the preset could not be saved";
        return Outcome::failed;
    }

    processor.loadPresetWithFade (target);
    library.tagIfUntagged (target);
    // The marker is worked out from the file as it now stands on disk; one that cannot be parsed
    // counts as not using MPE.
    const auto document = kelo::parseXmlText (kelo::readTextFile (target, Vandrel2::maxPresetFileBytes));
    library.updateMpeMarker (target, document != nullptr && processor.presetUsesMpe (document));

    overwriteWarning = false;
    note = {};
    return Outcome::saved;
}

} // namespace PresetManager
