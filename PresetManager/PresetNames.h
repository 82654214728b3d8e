#pragma once

#include <JuceHeader.h>

namespace PresetManager
{

/** Longer names would not survive the stored pack selection, which cuts paths at 150 characters. */
inline constexpr int maxNameLength = 100;

/** The outcome of checking a typed name: the name to use, or why it is refused. */
struct NameCheck
{
    juce::String name;   // trimmed; empty when refused
    juce::String reason; // shown by the dialog; empty when accepted

    bool isValid() const noexcept { return reason.isEmpty(); }
};

/** The one check for every name the library turns into a file or folder (a saved
    preset, a new pack, a renamed pack, an imported archive's pack): trimmed;
    refuses empty names, "." and "..", path separators and : * ? " < > |, control
    characters, a trailing dot or space, the library's reserved names and the
    Windows device names (any thread). */
NameCheck checkName (const juce::String& typed);

/** A pack's new name as typed: "." and "'" removed, then checked as above. Whether
    another pack bears it is the library's question (PackOperations) (any thread). */
NameCheck checkPackRename (const juce::String& typed);

/** True for "subeffect" in any case, "wavetables.kelo", "00 INIT.kelo" and "tmp_op"
    (any case, as Windows compares them) (any thread). */
bool isReservedName (const juce::String& name);

} // namespace PresetManager
