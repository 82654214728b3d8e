#pragma once

#include <JuceHeader.h>
#include <vector>

namespace host_test
{

/** A damaged copy of a saved state, and what loading it must do. */
struct DamagedBlob
{
    enum class Expect
    {
        refused,          // the plug-in's text is broken: the state stays as it was
        pluginPartLoads,  // only the VST3 wrapper's block is broken: the plug-in's part loads
        anything          // may load or not; the host must survive and the state stay readable
    };

    juce::MemoryBlock blob;
    Expect expect;
    juce::String what;
};

/** `count` damaged copies of a valid state blob, the same for the same seed:
    truncations, bit flips and overwritten bytes, edits of the plug-in's text
    length and, when the blob ends in the VST3 wrapper's private block, edits of
    that block's 64-bit length. */
std::vector<DamagedBlob> damageStateBlob (const juce::MemoryBlock& valid, int count, juce::int64 seed);

} // namespace host_test
