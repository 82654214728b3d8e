#pragma once

#include "PresetLibrary.h"
#include <map>
#include <set>

namespace PresetManager
{

/** What the browser shows of the library, read from disk in one pass: the packs
    in list order, the files of each pack and of the presets root, the tag texts,
    the MPE markers and the names in the two picture folders. Every folder is
    read once and every tag file opened once; a preset file itself is never
    touched. Read away from the message thread (LibraryCatalogue), never
    changed once made, so any thread may ask it. */
class LibraryListing
{
public:
    /** The parts of a listing to read again: what the watch saw change, or what
        the message thread changed on disk itself. */
    struct Changes
    {
        bool everything = false;
        /** The presets root's own entries: which packs there are, and its loose files. */
        bool root = false;
        /** Packs, by folder name, whose files are read again. */
        std::set<juce::String> packs;
        /** Every tag file, or only these (by file name in "custom_tags"). */
        bool allTags = false;
        std::set<juce::String> tags;
        /** The MPE markers, and the two picture folders. */
        bool markers = false, images = false;

        static Changes all() { Changes c; c.everything = true; return c; }
        bool any() const noexcept;
        void add (const Changes& other);
    };

    /** A listing of nothing: no packs, no files (any thread). */
    LibraryListing() = default;

    /** Reads the library, or only the changed parts over a previous listing; null
        once stopped() is true, which is asked before every call (any thread but
        the audio thread). The tags of files new to the listing are read too,
        unless leftTags is given: their keys then go there, unread (a renamed
        pack is many new files, not for the message thread to read). */
    static std::shared_ptr<const LibraryListing> read (const PresetLibrary& library,
                                                       const std::shared_ptr<const LibraryListing>& previous,
                                                       const Changes& changes,
                                                       const std::function<bool()>& stopped = [] { return false; },
                                                       std::set<juce::String>* leftTags = nullptr);

    /** The packs in list order (PresetLibrary::listPacks). */
    const juce::Array<juce::File>& getPacks() const noexcept { return packs; }
    /** True for a folder among getPacks. */
    bool isPack (const juce::File& folder) const;
    /** The given packs that are listed, in order: a stored selection may name anything. */
    juce::Array<juce::File> keepListedPacks (const juce::Array<juce::File>& wanted) const;

    /** The regular, not hidden files directly in a listed pack or in the presets
        root, by path; none for any other folder. */
    const juce::Array<juce::File>& getFiles (const juce::File& folder) const;
    /** True for a file getFiles lists. */
    bool hasFile (const juce::File& file) const;
    /** The number of ".kelo" files in the packs. */
    int getPresetCount() const noexcept { return presetCount; }

    /** The text of the preset's tag file, empty when it has none (PresetLibrary::readTagText). */
    juce::String getTagText (const juce::File& preset) const;
    /** Whether the preset's MPE marker file is there. */
    bool hasMpeMarker (const juce::File& preset) const;
    /** The pack image lookup over the listed picture folders (PresetLibrary::findPackImage). */
    juce::File findPackImage (const juce::String& imageName) const;
    /** Counts up each time the picture folders were read again: a tile whose
        pack and count are the same needs no new lookup. */
    int getImagesGeneration() const noexcept { return imagesGeneration; }

private:
    /** Names compared as the platform's file system compares them. */
    struct NameLess
    {
        bool operator() (const juce::String& a, const juce::String& b) const;
    };
    using Names = std::set<juce::String, NameLess>;

    void readRoot (const PresetLibrary&);
    void readPack (const juce::File& pack);
    /** Tags of these files: read where the tags folder's names (when given) say there is one. */
    void readTagsOf (const PresetLibrary&, const juce::Array<juce::File>& files, const Names* tagNames,
                     const std::function<bool()>& stopped);
    /** The lookups of the files read, and their tags only. */
    void index();

    PresetLibrary library { {}, {} };
    juce::Array<juce::File> packs, rootFiles;
    std::map<juce::String, juce::Array<juce::File>, NameLess> packFiles;
    std::map<juce::String, juce::String, NameLess> tagTexts;
    Names markers, customImages, thumbnails, filePaths;
    int presetCount = 0, imagesGeneration = 0;
};

} // namespace PresetManager
