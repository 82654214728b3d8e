#pragma once

#include "InstallLeftovers.h"
#include "PresetLibrary.h"

namespace PresetManager
{

/** The leftovers of every write the plug-in makes in the library, not only the
    install's: a host killed in the middle of a save, a tag, an image or a
    settings write leaves a hidden temporary file (InstallLeftovers), which is
    removed once it is a minute old. */
namespace WriteLeftovers
{
    /** The library's fixed files outside the folders below: INIT, the settings
        file, the markers, the counter and the install's record (any thread). */
    juce::Array<juce::File> getFixedFiles (const PresetLibrary& library);

    /** Every folder the plug-in writes files of its own into, with their
        extensions: the packs and the single-effect folders (".kelo"), tags and
        markers (".kelo"), thumbnails and stock images (".png"), custom images
        (".png", ".jpg", ".jpeg"). Lists the presets folder and "subeffect"
        (any thread but the audio thread). */
    juce::Array<InstallLeftovers::Folder> getFolders (const PresetLibrary& library);

    /** Removes the leftovers in every folder of getFolders; returns how many
        (any thread but the audio thread). */
    int removeInFolders (const PresetLibrary& library, juce::Time now = juce::Time::getCurrentTime());

    /** The first call of a process for a library starts, on a thread of its own
        at low priority, the removal beside the files besideFiles names
        (InstallLeftovers::remove: an install's and the fixed files'), then
        removeInFolders: a library of many packs takes a listing of each, far
        too long for the thread that makes a processor on a slow disk. A write
        running meanwhile, an install's among them, is safe: its temporary is
        younger than InstallLeftovers::minimumAgeSeconds. Later calls do
        nothing. Stopped and waited for at JUCE's shutdown (any thread but the
        audio thread). */
    void removeInFoldersInBackground (const PresetLibrary& library,
                                      std::function<juce::Array<juce::File>()> besideFiles = {});

    /** True while a background removal runs (any thread). */
    bool isRemovingInBackground();
}

} // namespace PresetManager
