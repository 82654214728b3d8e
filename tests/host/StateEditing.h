#pragma once

#include <JuceHeader.h>

/** Reading and editing the plug-in's saved state the way a tool that edits a
    session would: the XML inside the blob, its three sections of
    id / value entries, custom values as JSON text. */
namespace host_test
{

/** The bytes before a state blob's XML text: JUCE's magic number and the text's length. */
inline constexpr size_t stateHeaderSize = 8;

/** The XML of a state blob, or null when the blob is not one. */
std::unique_ptr<juce::XmlElement> parseStateBlob (const juce::MemoryBlock& blob);

/** The blob with its XML replaced; the bytes after the text (a VST3
    component's wrapper data) are kept as they are. */
juce::MemoryBlock withStateXml (const juce::MemoryBlock& blob, const juce::XmlElement& xml);

/** The blob with its text replaced by any text, well-formed or not; the bytes after
    the text are kept as they are. */
juce::MemoryBlock withStateText (const juce::MemoryBlock& blob, const juce::String& text);

/** The entry of this id in one section ("PARAMSv2", "HPARAMSv2" or "CPARAMSv2"), or null. */
juce::XmlElement* findStateEntry (juce::XmlElement& state, const juce::String& section, const juce::String& id);

/** A custom value ("CPARAMSv2" entry) as its JSON text; empty when the blob is no state or lacks it. */
juce::String customValue (const juce::MemoryBlock& blob, const juce::String& id);

/** The blob with custom values ("CPARAMSv2" entries, JSON text) replaced, as a
    session editor would; empty when the blob is not a state. */
juce::MemoryBlock withCustomValues (const juce::MemoryBlock& blob,
                                    std::initializer_list<std::pair<const char*, juce::String>> values);

/** The state's XML text without the status values the plug-in's own timer
    writes into it whenever it runs ("isStopped" and the like), for comparing
    states taken a moment apart; empty when the blob is not a state. */
juce::String withoutStatus (const juce::MemoryBlock& blob);

} // namespace host_test
