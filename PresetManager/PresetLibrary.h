#pragma once

#include <JuceHeader.h>
#include <optional>

namespace PresetManager
{

/** The names in the library's two picture folders as the browser's listing last
    read them, so that the image lookup of a tile or a row needs no disk. */
class ListedImages
{
public:
    virtual ~ListedImages() = default;
    /** The lookup's answer from the listing; nothing before the first listing
        (message thread, or any thread for what forAnyThread gives). */
    virtual std::optional<juce::File> findListedPackImage (const juce::String& imageName) const = 0;
    /** The same lookup for a worker to ask: it reads the latest listing under
        the lock the listing is replaced under, and keeps no browser's catalogue
        alive (message thread). */
    virtual std::shared_ptr<const ListedImages> forAnyThread() const = 0;
};

/** The preset library on disk: the packs below the presets root and the side
    files (tags, images, stock images and their counter, markers, the import
    scratch folder) below the settings root. Both roots are given, so tests run
    on temporary folders; the plug-in passes the real ones (fromPlatform).
    An empty presets root means there is no library: every listing is empty and
    every write is skipped. Everything here runs on the message thread. */
class PresetLibrary
{
public:
    PresetLibrary (juce::File presetsRoot, juce::File settingsRoot);

    /** The library in the plug-in's real folders (message thread). */
    static PresetLibrary fromPlatform();

    /** This library, its image lookups answered from the browser's listing (message thread). */
    PresetLibrary withListedImages (std::shared_ptr<const ListedImages> images) const;
    /** This library for a worker thread: its image lookups answered from the
        latest listing as any thread may ask it, or from the disk before the
        first one (message thread). */
    PresetLibrary forWorker() const;

    /** False without a data folder: nothing may then be read or written (any thread). */
    bool isUsable() const noexcept { return usable; }

    const juce::File& getPresetsRoot() const noexcept  { return presets; }
    const juce::File& getSettingsRoot() const noexcept { return settings; }

    juce::File getInitPreset() const;
    juce::File getTagsFolder() const;
    juce::File getCustomImagesFolder() const;
    juce::File getThumbnailsFolder() const;
    juce::File getStockImagesFolder() const;
    juce::File getImageCounterFile() const;
    juce::File getMarkersFolder() const;
    juce::File getScratchFolder() const;
    juce::File getDefaultThumbnail() const;
    /** The six factory packs in their fixed order, existing or not. */
    juce::Array<juce::File> getFactoryPacks() const;

    //==============================================================================
    /** The packs in list order: the existing factory packs first, then the others
        by path; never "subeffect" (any case) nor "wavetables.kelo" (message thread). */
    juce::Array<juce::File> listPacks() const;
    /** The same order made from the folders of the presets root, read once
        elsewhere (the browser's listing) (any thread). */
    juce::Array<juce::File> orderPacks (const juce::Array<juce::File>& rootFolders) const;

    /** True for a folder that listPacks names (message thread). */
    bool isListedPack (const juce::File& folder) const;

    /** The given packs that are listed packs, in order: a stored selection may name
        anything, and only the library's own packs may be shown or changed (message thread). */
    juce::Array<juce::File> keepListedPacks (const juce::Array<juce::File>& packs) const;

    /** True for INIT, a loose ".kelo" file directly in the root or a ".kelo" file
        directly in a pack folder of the root (not "subeffect", not a link), whether
        it exists or not (message thread). */
    bool isLibraryPresetPath (const juce::File& file) const;

    /** The current preset from its stored text ("Pack/Name.kelo", a bare root preset
        name, the full path of a library preset, or "<root folder name>/Name.kelo" as
        older versions stored root presets); an empty file for anything that points
        outside the library (message thread). */
    juce::File resolveStoredPreset (const juce::String& stored) const;

    //==============================================================================
    /** Pack folder name, a space and the preset's file name: the name of its tag and marker files (any thread). */
    static juce::String getTagKey (const juce::File& preset);

    /** The five tag letters in swatch order: "g", "w", "y", "o", "r". */
    static const juce::StringArray& getTagLetters();
    /** The colour of a tag letter; grey for anything but the five letters (any thread). */
    static juce::Colour getTagColour (const juce::String& letter);

    /** The raw text of the preset's tag file, empty when there is none (message thread). */
    juce::String readTagText (const juce::File& preset) const;
    /** The colour a preset row shows: grey unless the file exists and its tag is a letter (message thread). */
    juce::Colour readTagColour (const juce::File& preset) const;
    /** Writes one of the five letters for an existing preset file; false otherwise (message thread). */
    bool writeTag (const juce::File& preset, const juce::String& letter) const;
    /** Writes "g" when the preset has no tag file yet; a tag written meanwhile by
        anyone else is never replaced (any thread). */
    void tagIfUntagged (const juce::File& preset) const;

    /** Writes or removes the preset's MPE marker after a save (message thread). */
    void updateMpeMarker (const juce::File& preset, bool usesMpe) const;
    bool hasMpeMarker (const juce::File& preset) const;

    //==============================================================================
    /** The image file of a pack by its image name: ".jpg", ".jpeg", ".png", ".bmp"
        in turn, each in "custom" before "thumbnails"; else "_DEFAULT.png". From the
        listed images when this library has them, else from disk (message thread). */
    juce::File findPackImage (const juce::String& imageName) const;
    /** The same lookup over names known to be in "custom" and in "thumbnails" (any thread). */
    juce::File findPackImage (const juce::String& imageName, const std::function<bool (const juce::String&)>& inCustom,
                              const std::function<bool (const juce::String&)>& inThumbnails) const;

    /** Copies the next stock image to "thumbnails" as the pack's ".png" and advances
        the counter; an empty stock folder copies nothing (message thread). */
    void assignStockImage (const juce::String& packName) const;

    /** Gives every ".kelo" file below the root a "g" tag when it has none, and writes
        the two start-up markers. Links are not followed. The tags there are are
        read in one listing of their folder first, so a tagged preset costs no
        call; a tag written meanwhile is never replaced. stopped() is asked
        before every entry, and the walk ends once it is true. Walks the whole
        library: run it away from the message thread (StartupTagging) (any thread). */
    void runStartupTagging (const std::function<bool()>& stopped = [] { return false; }) const;

    //==============================================================================
    /** Writes a side file whole through a temporary file, creating its folder; only
        inside the settings root (message thread). */
    bool writeSideFile (const juce::File& file, const juce::String& text) const;
    /** The same, but only where no file is: the written file is put in place in one
        step that fails when another one stands there by then, so a tag set meanwhile
        is never replaced; false when there was one (any thread). */
    bool writeSideFileIfAbsent (const juce::File& file, const juce::String& text) const;
    /** A side file's text, bounded; empty when missing or unreadable (message thread). */
    static juce::String readSideFile (const juce::File& file);

    /** True when the file lies somewhere below the folder (not the folder itself),
        comparing the paths as given (any thread). */
    static bool isInside (const juce::File& file, const juce::File& folder);

    static constexpr juce::int64 maxSideFileBytes = 4096;

private:
    juce::File presets, settings;
    bool usable = false;
    std::shared_ptr<const ListedImages> listedImages;
};

//==============================================================================
/** The library's sort: full paths, character by character in upper case (any thread). */
int comparePaths (const juce::File& a, const juce::File& b);
void sortByPath (juce::Array<juce::File>& files);
/** Paths equal without regard to case (any thread). */
bool samePath (const juce::File& a, const juce::File& b);
/** The name without its last extension ("Vol.2 Leads" gives "Vol") (any thread). */
juce::String getBaseName (const juce::File& file);

/** What one read of a folder gives: its folders that are no links, and its
    regular files (links to them included); never a FIFO, socket or device. */
struct FolderEntries
{
    juce::Array<juce::File> folders, files;
};
/** The entries directly inside a folder, listed with "*" in one read of it (on
    Linux the kinds come with the read: only a link costs a look at what it leads
    to). Hidden entries only when asked; nothing for a missing folder (any thread
    but the audio thread). */
FolderEntries scanFolder (const juce::File& folder, bool includeHidden);

/** Regular files (links to them included), or folders that are no links, directly
    inside a folder, listed with "*"; never a FIFO, socket or device. Hidden entries
    only when asked (message thread). */
juce::Array<juce::File> listEntries (const juce::File& folder, bool folders, bool includeHidden);
/** The entry's last modification in nanoseconds, 0 when it is missing. Finer than
    juce::File's whole seconds on Linux, so two changes within one second still
    differ (any thread). */
juce::int64 getModificationStamp (const juce::File& entry);
/** Files directly inside a folder whose extension equals the given one ignoring case (message thread). */
juce::Array<juce::File> listFilesWithExtension (const juce::File& folder, const juce::String& extension);

} // namespace PresetManager
