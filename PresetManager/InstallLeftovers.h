#pragma once

#include <JuceHeader.h>

namespace PresetManager
{

/** What an install killed half way leaves behind: each of its writes goes
    through a hidden temporary file beside the target (juce::TemporaryFile with
    useHiddenFile: "." + the target's name without its extension + "_temp" + a
    random number in lower-case hex + the target's extension), and a process
    killed between writing and renaming it never removes that file. */
namespace InstallLeftovers
{
    /** A temporary file younger than this may belong to a write still running in
        another instance; one this old was left by a process that died. */
    constexpr int minimumAgeSeconds = 60;

    /** True when the name is one a temporary file of a write of this target has (any thread). */
    bool isTemporaryNameOf (const juce::String& fileName, const juce::File& target);

    /** Removes, beside each target, the regular files named as its temporary files
        that were last written at least minimumAgeSeconds before now; any other
        entry (another name, a folder, a link, a newer file) stays. Returns how
        many were removed (any thread but the audio thread). */
    int remove (const juce::Array<juce::File>& targets, juce::Time now = juce::Time::getCurrentTime());
}

} // namespace PresetManager
