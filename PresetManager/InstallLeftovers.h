#pragma once

#include <JuceHeader.h>

namespace PresetManager
{

/** What a write killed half way leaves behind: each write of ours goes through
    a hidden temporary file beside the target (kelo::writeFile, named as
    juce::TemporaryFile with useHiddenFile names it: "." + the target's name
    without its extension + "_temp" + a random number in lower-case hex, at most
    eight digits, and a number when that name was taken + the target's
    extension), and a process killed between writing and renaming it never
    removes that file. */
namespace InstallLeftovers
{
    /** A temporary file younger than this may belong to a write still running in
        another instance; one this old was left by a process that died. */
    constexpr int minimumAgeSeconds = 60;

    /** True when the name is one a temporary file of a write of this target has (any thread). */
    bool isTemporaryNameOf (const juce::String& fileName, const juce::File& target);

    /** True when the name is one a temporary file of a write of any file with this
        extension has, such as a preset save's in a pack folder (any thread). */
    bool isTemporaryNameFor (const juce::String& fileName, const juce::String& extension);

    /** Removes, beside each target, the regular files named as its temporary files
        that were last written at least minimumAgeSeconds before now; any other
        entry (another name, a folder, a link, a newer file) stays. Returns how
        many were removed (any thread but the audio thread). */
    int remove (const juce::Array<juce::File>& targets, juce::Time now = juce::Time::getCurrentTime());

    /** A folder our writes put files of these extensions in. */
    struct Folder
    {
        juce::File folder;
        juce::StringArray extensions;
    };

    /** The same within whole folders: the temporary files of any file with one of
        the folder's extensions (any thread but the audio thread). */
    int removeInFolders (const juce::Array<Folder>& folders, juce::Time now = juce::Time::getCurrentTime());
}

} // namespace PresetManager
