/*
 * Builds an in-memory picture of a preset library from its folders and then answers the browser's
 * questions from it without listing them again. A read starts empty or from a copy of the previous
 * listing and fills it in a fixed order: root, packs, tags, markers and pictures, then the
 * lookups. The order matters, as the packs come from the root, the files to tag from the packs,
 * and the lookups from both. Changes say which parts to read again; the rest carries over. A read
 * that is stopped gives null, and the previous listing stays as it was.
 */
#include "LibraryListing.h"
#include "kelo/ProductFiles.h"
#include "kelo/TextBytes.h"
#include <cerrno>

#if ! JUCE_WINDOWS
 #include <fcntl.h>
 #include <unistd.h>
#endif

namespace PresetManager
{
namespace
{
    // getFiles returns a reference, so its empty answer needs an array that outlives the call.
    const juce::Array<juce::File> noFiles;

    bool isPresetName (const juce::File& f)
    {
        return f.getFileExtension().equalsIgnoreCase (Vandrel2::presetExtension);
    }

    /** A tag file's text as PresetLibrary::readSideFile gives it, in one call to the
        disk where the platform allows: the folder's read said it is a file, so
        only its open is asked. Empty and absent for a file that is not there. */
    juce::String readTagFile (const juce::File& file, bool& present)
    {
       #if JUCE_WINDOWS
        present = file.existsAsFile();
        return present ? kelo::readTextFile (file, PresetLibrary::maxSideFileBytes) : juce::String();
       #else
        // Never waits (a FIFO put there gives nothing) and never reads past the
        // limit, whatever lies there by now.
        const auto fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        // A failed open counts as no tag file, whatever the reason. A file that opens but can't be
        // read stays present, with empty text.
        present = fd >= 0;
        if (! present)
            return {};

        // One byte over the limit tells a file of exactly the limit, which is kept, from a longer
        // one, which fills the buffer and gives empty text.
        char bytes[PresetLibrary::maxSideFileBytes + 1];
        size_t total = 0;
        // A read may return fewer bytes than asked for, so it goes on until the end of the file
        // (0) or a full buffer.
        for (ssize_t got; total < sizeof bytes && (got = ::read (fd, bytes + total, sizeof bytes - total)) != 0;)
        {
            if (got < 0)
            {
                // Interrupted by a signal before anything was read: total is unchanged, so the
                // same read is tried again.
                if (errno == EINTR)
                    continue;
                total = sizeof bytes; // unreadable: read as too large, so empty
                break;
            }
            total += (size_t) got;
        }
        ::close (fd);
        return total > (size_t) PresetLibrary::maxSideFileBytes ? juce::String() : kelo::textFromBytes (bytes, total);
       #endif
    }
}

//==============================================================================
bool LibraryListing::Changes::any() const noexcept
{
    return everything || root || allTags || markers || images || ! packs.empty() || ! tags.empty();
}

// A union: a part once asked for stays asked for, so requests can pile up between two reads
// without losing one.
void LibraryListing::Changes::add (const Changes& other)
{
    everything = everything || other.everything;
    root = root || other.root;
    allTags = allTags || other.allTags;
    markers = markers || other.markers;
    images = images || other.images;
    packs.insert (other.packs.begin(), other.packs.end());
    tags.insert (other.tags.begin(), other.tags.end());
}

// Where the file system ignores case, "Bass" and "bass" are one key. The maps and sets of names
// here, and the set of full paths, rely on this same order.
bool LibraryListing::NameLess::operator() (const juce::String& a, const juce::String& b) const
{
    return juce::File::areFileNamesCaseSensitive() ? a.compare (b) < 0 : a.compareIgnoreCase (b) < 0;
}

//==============================================================================
std::shared_ptr<const LibraryListing> LibraryListing::read (const PresetLibrary& library,
                                                            const std::shared_ptr<const LibraryListing>& previous,
                                                            const Changes& changes,
                                                            const std::function<bool()>& stopped,
                                                            std::set<juce::String>* leftTags)
{
    const bool whole = previous == nullptr || changes.everything;
    // Changes go into a copy, since other threads may still be asking the previous listing.
    auto listing = whole ? std::make_shared<LibraryListing>() : std::make_shared<LibraryListing> (*previous);
    // Without the image lookup the browser's copy carries: a listing must not hold its catalogue.
    listing->library = PresetLibrary (library.getPresetsRoot(), library.getSettingsRoot());
    // Not null even here: null is kept for a stopped read.
    if (! library.isUsable())
        return listing;
    auto& l = *listing;

    const auto scanNames = [&] (const juce::File& folder, Names& names)
    {
        names.clear();
        for (const auto& f : scanFolder (folder, true).files)
            names.insert (f.getFileName());
    };

    juce::Array<juce::File> filesToTag;
    if (whole)
    {
        l.readRoot (library);
        for (const auto& pack : l.packs)
        {
            if (stopped())
                return {};
            l.readPack (pack);
            filesToTag.addArray (l.packFiles[pack.getFileName()]);
        }
        filesToTag.addArray (l.rootFiles);
    }
    else
    {
        if (changes.root)
        {
            // Copied before readRoot replaces it, so that the files new to the root can be told
            // from the old ones.
            const auto oldRootFiles = l.rootFiles;
            l.readRoot (library);
            for (const auto& f : l.rootFiles)
                if (! oldRootFiles.contains (f))
                    filesToTag.add (f);

            // Packs no longer in the root drop out here, and so do those asked to be read again.
            // With A and B known, a root now holding A and C, and A among the changes, nothing is
            // kept: the loop below reads A and C, and all their files count as new.
            decltype (l.packFiles) kept;
            for (const auto& pack : l.packs)
            {
                const auto name = pack.getFileName();
                if (const auto old = l.packFiles.find (name); old != l.packFiles.end() && changes.packs.count (name) == 0)
                    kept[name] = old->second;
            }
            l.packFiles.swap (kept);
        }

        for (const auto& pack : l.packs)
        {
            const auto name = pack.getFileName();
            const auto known = l.packFiles.find (name);
            if (known != l.packFiles.end() && changes.packs.count (name) == 0)
                continue;
            if (stopped())
                return {};
            // A copy, as readPack overwrites the entry that known points to.
            const auto old = known != l.packFiles.end() ? known->second : juce::Array<juce::File>();
            l.readPack (pack);
            for (const auto& f : l.packFiles[name])
                if (! old.contains (f))
                    filesToTag.add (f);
        }
    }

    if (stopped())
        return {};
    if (whole || changes.allTags)
    {
        // Which tag files there are, in one read of their folder: an untagged
        // preset then costs no call at all.
        Names tagNames;
        scanNames (library.getTagsFolder(), tagNames);
        // Emptied first, so a tag file deleted since the last read leaves no text behind.
        l.tagTexts.clear();
        juce::Array<juce::File> all (l.rootFiles);
        for (const auto& [name, files] : l.packFiles)
            all.addArray (files);
        l.readTagsOf (library, all, &tagNames, stopped);
    }
    else
    {
        juce::Array<juce::File> named;
        for (const auto& f : l.rootFiles)
            if (changes.tags.count (PresetLibrary::getTagKey (f)) != 0)
                named.add (f);
        for (const auto& [name, files] : l.packFiles)
            for (const auto& f : files)
                if (changes.tags.count (PresetLibrary::getTagKey (f)) != 0)
                    named.add (f);
        for (const auto& f : filesToTag)
        {
            const auto key = PresetLibrary::getTagKey (f);
            // Without leftTags new files are read here, once each even when also named in the
            // changes. With it, only the tags named in the changes are read, and the keys of the
            // other new presets go back to the caller.
            if (leftTags == nullptr)
                named.addIfNotAlreadyThere (f);
            else if (changes.tags.count (key) == 0 && isPresetName (f))
                leftTags->insert (key);
        }
        // No folder names were read in this case, so each file is opened to find out whether it
        // exists.
        l.readTagsOf (library, named, nullptr, stopped);
    }
    if (stopped())
        return {};

    if (whole || changes.markers)
        scanNames (library.getMarkersFolder(), l.markers);
    if (whole || changes.images)
    {
        scanNames (library.getCustomImagesFolder(), l.customImages);
        scanNames (library.getThumbnailsFolder(), l.thumbnails);
        // Counts on from the previous listing even when all is read afresh: 4 becomes 5, and the
        // first listing has 1. Starting over could repeat a number a tile already holds.
        l.imagesGeneration = (previous != nullptr ? previous->imagesGeneration : 0) + 1;
    }
    if (stopped())
        return {};

    // Last, because it drops the tag text of any file not in the lists by now.
    l.index();
    return listing;
}

void LibraryListing::readRoot (const PresetLibrary& lib)
{
    auto entries = scanFolder (lib.getPresetsRoot(), false);
    sortByPath (entries.files);
    rootFiles = entries.files;
    packs = lib.orderPacks (entries.folders);
}

// An empty pack gets an entry too, which is how isPack knows it.
void LibraryListing::readPack (const juce::File& pack)
{
    auto files = scanFolder (pack, false).files;
    sortByPath (files);
    packFiles[pack.getFileName()] = files;
}

void LibraryListing::readTagsOf (const PresetLibrary& lib, const juce::Array<juce::File>& files, const Names* tagNames,
                                 const std::function<bool()>& stopped)
{
    for (const auto& f : files)
    {
        if (! isPresetName (f))
            continue;
        const auto key = PresetLibrary::getTagKey (f);
        if (tagNames != nullptr && tagNames->count (key) == 0)
        {
            tagTexts.erase (key);
            continue;
        }
        // Leaves the tags half read; read asks stopped again right after this call and discards
        // the listing.
        if (stopped())
            return;
        bool present = false;
        const auto text = readTagFile (lib.getTagsFolder().getChildFile (key), present);
        if (present)
            tagTexts[key] = text;
        else
            tagTexts.erase (key);
    }
}

// Rebuilds the paths, the count and the tags from the file lists. Loose presets in the root are
// not counted: three in packs and one in the root give 3.
void LibraryListing::index()
{
    presetCount = 0;
    filePaths.clear();
    std::map<juce::String, juce::String, NameLess> keptTags;
    const auto take = [&] (const juce::File& f)
    {
        filePaths.insert (f.getFullPathName());
        const auto key = PresetLibrary::getTagKey (f);
        if (const auto tag = tagTexts.find (key); tag != tagTexts.end())
            keptTags[key] = tag->second;
    };
    for (const auto& f : rootFiles)
        take (f);
    for (const auto& [name, files] : packFiles)
        for (const auto& f : files)
        {
            take (f);
            presetCount += isPresetName (f) ? 1 : 0;
        }
    // Tags of files that went are dropped: a file of that name coming back has its tag read anew.
    tagTexts.swap (keptTags);
}

//==============================================================================
bool LibraryListing::isPack (const juce::File& folder) const
{
    return folder.getParentDirectory() == library.getPresetsRoot() && packFiles.count (folder.getFileName()) != 0
        && library.isUsable();
}

// Keeps the order and any duplicates of the wanted list, not the order of the packs.
juce::Array<juce::File> LibraryListing::keepListedPacks (const juce::Array<juce::File>& wanted) const
{
    juce::Array<juce::File> result;
    for (const auto& p : wanted)
        if (isPack (p))
            result.add (p);
    return result;
}

// The reference points into this listing, so the caller must hold the listing while using it.
const juce::Array<juce::File>& LibraryListing::getFiles (const juce::File& folder) const
{
    if (! library.isUsable())
        return noFiles;
    if (folder == library.getPresetsRoot())
        return rootFiles;
    // Packs are keyed by folder name alone, so without this a nested folder sharing a pack's name
    // would get that pack's files.
    if (folder.getParentDirectory() != library.getPresetsRoot())
        return noFiles;
    const auto found = packFiles.find (folder.getFileName());
    return found != packFiles.end() ? found->second : noFiles;
}

bool LibraryListing::hasFile (const juce::File& file) const
{
    return filePaths.count (file.getFullPathName()) != 0;
}

juce::String LibraryListing::getTagText (const juce::File& preset) const
{
    const auto found = tagTexts.find (PresetLibrary::getTagKey (preset));
    return found != tagTexts.end() ? found->second : juce::String();
}

// Markers are looked up under the same key as tags, by name only; their contents are not read.
bool LibraryListing::hasMpeMarker (const juce::File& preset) const
{
    return markers.count (PresetLibrary::getTagKey (preset)) != 0;
}

// The library keeps the rules of the lookup; the two functions answer whether a picture exists
// from the names listed.
juce::File LibraryListing::findPackImage (const juce::String& imageName) const
{
    return library.findPackImage (imageName, [this] (const juce::String& n) { return customImages.count (n) != 0; },
                                  [this] (const juce::String& n) { return thumbnails.count (n) != 0; });
}

} // namespace PresetManager
