/*
 * Turns a listing of the preset folders into table rows. The preset table is filled either from
 * several packs or from one folder: files are matched by wildcard or search text, then optionally
 * cut down by tag, and only then are the pack rows' positions noted, as the filter moves rows.
 * Without a listing both ways leave the table empty. The pack chooser lays its packs out in a grid
 * of paths instead.
 */
#include "FileTable.h"
#include "kelo/ProductFiles.h"
#include <set>

namespace PresetManager
{

FileTable::FileTable (const PresetLibrary& lib, juce::String pattern)
    : wildcard (std::move (pattern)), library (lib)
{
}

// The wildcard counts only while the search text is empty. "*.kelo" becomes the ending ".kelo"; a
// plain "*" leaves the ending empty and so goes through matchesWildcard, as does a pattern with a
// further "*" or "?". A search looks at presets alone and cuts off the extension first, so typing
// a part of the extension does not match every preset.
juce::Array<juce::File> FileTable::listMatching (const juce::File& where) const
{
    // Listed with "*" and matched here without regard to case; the search text is
    // taken literally, so "*" or "?" typed by the user match only themselves.
    // "*.kelo" is an ending to compare, not a pattern to match letter by letter.
    const auto ending = wildcard.startsWithChar ('*') && ! wildcard.substring (1).containsAnyOf ("*?") ? wildcard.substring (1) : juce::String();
    juce::Array<juce::File> result;
    if (listing == nullptr)
        return result;
    // Listed by path already.
    for (const auto& f : listing->getFiles (where))
    {
        const auto name = f.getFileName();
        if (searchText.isEmpty())
        {
            if (ending.isNotEmpty() ? name.endsWithIgnoreCase (ending) : name.matchesWildcard (wildcard, true))
                result.add (f);
        }
        else if (name.endsWithIgnoreCase (Vandrel2::presetExtension)
                 && name.dropLastCharacters (Vandrel2::presetExtension.length()).containsIgnoreCase (searchText))
        {
            result.add (f);
        }
    }
    return result;
}

void FileTable::refreshFromPacks (juce::Array<juce::File> packs)
{
    rows.clearQuick();
    packRowPositions.clearQuick();
    if (listing == nullptr)
        return;

    // A stored selection may name any folder; only the library's packs are listed.
    packs = listing->keepListedPacks (packs);
    const auto root = library.getPresetsRoot();

    if (searchText.isNotEmpty())
    {
        // The root joins as the last pack so that its loose presets follow those of the packs. Its
        // own row is taken out again below, as it is no pack.
        if (library.isUsable())
            packs.add (root);
        for (const auto& pack : packs)
        {
            rows.add (pack);
            rows.addArray (listMatching (pack));
        }
        for (int i = 0; i < rows.size(); ++i)
            if (samePath (rows.getReference (i), root))
            {
                rows.remove (i);
                break;
            }
    }
    else
    {
        for (const auto& pack : packs)
        {
            rows.add (pack);
            rows.addArray (listMatching (pack));
        }
        // INIT goes in directly, without a test against the wildcard.
        if (library.isUsable())
            rows.insert (0, library.getInitPreset());
    }

    // The pack rows are the listed packs, folders that exist: known without a look at each row.
    std::set<juce::String> packPaths;
    // A search has added the root to packs; it must not count as a pack row.
    for (const auto& pack : packs)
        if (pack != root)
            packPaths.insert (pack.getFullPathName());

    if (tagFilterOn)
        applyTagFilter (true, packPaths);

    // Positions are indices into the final rows, so this has to follow the tag filter, which drops
    // and sorts rows.
    for (int i = 0; i < rows.size(); ++i)
        if (packPaths.count (rows.getReference (i).getFullPathName()) != 0)
            packRowPositions.add (i);
}

void FileTable::refreshPresetList()
{
    rows.clearQuick();
    // Only the root and the library's packs: never "subeffect" or a folder elsewhere.
    if (listing == nullptr || folder == juce::File() || ! (folder == library.getPresetsRoot() || listing->isPack (folder)))
        return;

    rows = listMatching (folder);
    if (tagFilterOn)
        applyTagFilter (false, {});
    sortByPath (rows);

    // A name occurs once in a folder, so the search can stop at the first hit; going on after the
    // removal would also skip a row.
    for (int i = 0; i < rows.size(); ++i)
        if (rows.getReference (i).getFileName() == "subeffect")
        {
            rows.remove (i);
            break;
        }
}

void FileTable::applyTagFilter (bool ignoreCase, const std::set<juce::String>& packPaths)
{
    juce::Array<juce::File> kept;
    for (const auto& f : rows)
    {
        // A pack row stays even when none of its presets carries the letter.
        if (packPaths.count (f.getFullPathName()) != 0)
        {
            kept.add (f);
            continue;
        }
        if (! listing->hasFile (f))
            continue;
        // listMatching has already matched without regard to case. With ignoreCase false this
        // second test is stricter: a search for "pad" drops "Pad 1".
        if (searchText.isNotEmpty())
        {
            const auto base = getBaseName (f);
            if (! (ignoreCase ? base.toUpperCase().contains (searchText.toUpperCase()) : base.contains (searchText)))
                continue;
        }
        // The whole tag text must equal the letter: with the filter at "A", a text of "AB" does
        // not pass.
        if (listing->getTagText (f) == tagFilterLetter)
            kept.add (f);
    }
    sortByPath (kept);
    rows = kept;
}

void FileTable::rowFileClicked (const juce::File& file)
{
    if (! isPack (file) && onFileClicked)
        onFileClicked (file);
}

// packRows must be in ascending order. With pack rows 1, 5 and 9, a first visible row of 3 gives 1
// and 12 gives 9. Row 5 gives -1, as the pack's own row is then in view, and so does row 0, which
// lies before the first pack.
int FileTable::getHeaderPackRow (const juce::Array<int>& packRows, int firstVisible)
{
    const auto last = packRows.isEmpty() ? 0 : packRows.getLast();
    if (firstVisible > last)
        return packRows.isEmpty() ? -1 : last;

    for (int i = 0; i + 1 < packRows.size(); ++i)
        if (packRows[i] < firstVisible && firstVisible < packRows[i + 1])
            return packRows[i];
    return -1;
}

//==============================================================================
FileTableDir2::FileTableDir2 (const PresetLibrary& lib) : library (lib) {}

void FileTableDir2::refresh (const juce::Array<juce::File>& listed)
{
    rows.clear();
    const auto factory = library.getFactoryPacks();
    auto packs = listed;
    packs.removeIf ([&] (const juce::File& f) { return std::any_of (factory.begin(), factory.end(), [&] (const juce::File& p) { return samePath (f, p); }); });
    sortByPath (packs);

    // Each pass fills one row. Six packs make two rows: the second holds packs 4 and 5 and two
    // empty strings, so each row has the full number of columns.
    for (int i = 0; i < packs.size(); i += columns)
    {
        std::vector<juce::String> row ((size_t) columns);
        for (int c = 0; c < columns && i + c < packs.size(); ++c)
            row[(size_t) c] = packs.getReference (i + c).getFullPathName();
        rows.push_back (std::move (row));
    }
}

} // namespace PresetManager
