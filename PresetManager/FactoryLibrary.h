#pragma once

#include <JuceHeader.h>
#include <vector>

namespace PresetManager
{

/** The factory library a module carries: one archive, made at build time by
    tools/factory, whose entries are laid out like the data folders
    ("presets/<pack>/<name>.kelo", "settings/custom_tags/<key>",
    "settings/thumbnails/<pack>.png"). A build without it carries nothing, and
    then nothing is installed. */
namespace FactoryLibrary
{
    inline const juce::String presetsPrefix { "presets/" };
    inline const juce::String settingsPrefix { "settings/" };

    struct Entry
    {
        juce::String path;
        juce::MemoryBlock data;
    };

    /** Called once by the module's own start-up code with the archive it embeds;
        the bytes must outlive every later call (any thread, before the first processor). */
    void setCarriedArchive (const void* data, size_t size) noexcept;

    struct Bytes
    {
        const void* data = nullptr;
        size_t size = 0;
    };

    /** The carried archive's bytes; none when the module carries no library (any thread). */
    Bytes getCarriedArchive() noexcept;

    /** The entries of the carried archive, empty when the module carries none
        (any thread but the audio thread). */
    std::vector<Entry> readCarried();

    /** The entries of an archive in memory; empty when it is none (any thread but the audio thread). */
    std::vector<Entry> readArchive (const void* data, size_t size);

    /** The paths of an archive's file entries, read from its index alone; empty
        when it is none (any thread but the audio thread). */
    juce::StringArray readEntryPaths (const void* data, size_t size);

    /** Writes entries as an archive, replacing the target whole (any thread but the audio thread). */
    bool writeArchive (const std::vector<Entry>& entries, const juce::File& target);

    /** A 64-bit FNV-1a hash of bytes as 16 hex digits: tells an installed file from a changed one (any thread). */
    juce::String hashOf (const void* data, size_t size);
}

} // namespace PresetManager
