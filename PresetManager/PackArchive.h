#pragma once

#include "PresetLibrary.h"

namespace PresetManager
{

/** Pack archives (".zkelo"): a zip of a pack's presets and its custom image, entries
    stored uncompressed under bare file names. The import trusts nothing in the
    archive: it reads only top-level entries that are no links, with a preset or
    image extension, within bounds of size and count, straight from the archive
    into the scratch folder. Then it moves them into a pack folder it has just made,
    named after the archive unless that name is taken, and the image into "custom"
    under that pack's name: it never writes over or into anything that was there.
    Message thread only. */
namespace PackArchive
{
    struct Limits
    {
        int maxEntries = 1000;
        juce::int64 maxEntryBytes = 10000000;
        juce::int64 maxTotalBytes = 200000000;
        /** The archive file itself: its accepted entries and room for a directory and a few others. */
        juce::int64 maxArchiveBytes = 250000000;
    };

    /** Writes pack + ".zkelo" into the folder, replacing an older archive only once the
        whole new one is written (message thread). */
    juce::Result exportPack (const PresetLibrary& library, const juce::File& pack, const juce::File& destinationFolder);

    struct ImportResult
    {
        juce::Result result = juce::Result::ok();
        juce::File pack;             // the new pack folder, set once the import succeeded
        int presetsInstalled = 0;
        bool imageInstalled = false;
        juce::String note;           // for the user when the pack took another name than the archive's
    };

    /** Installs one archive as a new pack named after its base name, or after it with a
        number when that name is taken (message thread). */
    ImportResult importArchive (const PresetLibrary& library, const juce::File& archive, const Limits& limits = {});

    /** Clears what a crashed import left in "tmp_op", then imports each archive in turn.
        Returns the packs imported; each failure adds one message to errors and each
        pack that took another name one to notes, both starting with the archive's
        file name in quotes (message thread). */
    juce::Array<juce::File> importArchives (const PresetLibrary& library, const juce::Array<juce::File>& archives,
                                            juce::StringArray& errors, juce::StringArray& notes, const Limits& limits = {});
}

} // namespace PresetManager
