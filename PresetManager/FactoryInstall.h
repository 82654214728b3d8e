#pragma once

#include "PresetLibrary.h"

namespace PresetManager
{

/** Installs the factory library into a user's folders: every preset, tag file
    and pack image that is missing, and never a file the user changed or deleted.
    A record in the settings folder (factoryRecordFile) names each file it
    installed, the version that installed it and a hash of what it wrote:

    - a file the record does not name is written when nothing is at its place;
      whatever is there (the user's own file of that name) stays, and is recorded
      so it is never touched later;
    - a file at its place that is empty or only the start of its content (cut
      short by an earlier version's write in place) is written again;
    - a file whose write fails is not recorded, and the record stays incomplete,
      so the next start tries again;
    - a file the record names is left alone when missing (the user deleted it) or
      changed (its hash differs from the recorded one), and replaced by a newer
      version's content only while it still holds exactly what was installed.

    A record that is missing, damaged or no regular file counts as empty: files
    that exist stay, missing ones are installed. */
namespace FactoryInstall
{
    /** Installs from an archive of FactoryLibrary's layout; returns the number
        of files written. Does nothing at all when the record shows this very
        archive was installed before (any thread but the audio thread). */
    int install (const PresetLibrary& library, const void* archive, size_t archiveSize, const juce::String& version);

    /** The module's own archive at the module's version; one such install runs
        at a time. The first call of a process for a library starts, on a thread
        of its own, the removal of what an install killed before left
        (removeLeftovers) and then of every other write's leftovers
        (WriteLeftovers), and does not wait for it (any thread but the audio
        thread). */
    int installCarried (const PresetLibrary& library);

    /** Removes what an install killed half way left: the temporary files of the
        archive's files, of the record, of the first-run content and of the
        library's other fixed files (WriteLeftovers::getFixedFiles), old enough
        to be no write in progress (InstallLeftovers), and nothing else. Returns
        how many (any thread but the audio thread). */
    int removeLeftovers (const PresetLibrary& library, const void* archive, size_t archiveSize);

    /** Where the record lives (any thread). */
    juce::File getRecordFile (const PresetLibrary& library);

    /** A record is a few kilobytes; anything far larger is not ours. */
    constexpr juce::int64 maxRecordBytes = 1024 * 1024;
}

} // namespace PresetManager
