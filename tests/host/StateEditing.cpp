/*
 * Edits a saved state by taking it apart and building it anew: the text is read out and parsed,
 * entries are changed in the XML tree, and a new header and text are written in front of the old
 * blob's tail. The edits return a new blob and leave the one passed in alone. Ids that are not
 * found are skipped, not added.
 */
#include "StateEditing.h"
#include "HostTestSupport.h"

namespace host_test
{
namespace
{

/** Where the text ends: header, text, zero byte; the blob's size when it does not fit. */
size_t endOfText (const juce::MemoryBlock& blob)
{
    if (blob.getSize() < stateHeaderSize)
        return blob.getSize();
    // A length of 500 gives 8 + 500 + 1 = 509. The clamp keeps the tail's size, blob size minus
    // this end, from wrapping below zero.
    const auto end = stateHeaderSize + (size_t) juce::ByteOrder::littleEndianInt (static_cast<const char*> (blob.getData()) + 4) + 1;
    return std::min (end, blob.getSize());
}
} // namespace

std::unique_ptr<juce::XmlElement> parseStateBlob (const juce::MemoryBlock& blob)
{
    juce::String text;
    if (! readStateBlob (blob, true, text))
        return {};
    return juce::parseXML (text);
}

juce::MemoryBlock withStateXml (const juce::MemoryBlock& blob, const juce::XmlElement& xml)
{
    return withStateText (blob, xml.toString (juce::XmlElement::TextFormat().singleLine()));
}

juce::MemoryBlock withStateText (const juce::MemoryBlock& blob, const juce::String& text)
{
    // Bytes, not characters: an accented letter can take two. The closing zero byte is not
    // counted.
    const auto numBytes = text.getNumBytesAsUTF8();

    juce::MemoryOutputStream out;
    out.write ("VC2!", 4);
    out.writeInt ((int) numBytes);
    out.write (text.toRawUTF8(), numBytes);
    out.writeByte (0);

    // Measured with the old blob's own length, as the new text may be longer or shorter.
    const auto end = endOfText (blob);
    out.write (static_cast<const char*> (blob.getData()) + end, blob.getSize() - end);
    return out.getMemoryBlock();
}

// The entry belongs to the state passed in and must not outlive it.
juce::XmlElement* findStateEntry (juce::XmlElement& state, const juce::String& section, const juce::String& id)
{
    if (auto* entries = state.getChildByName (section))
        return entries->getChildByAttribute ("id", id);
    return nullptr;
}

juce::MemoryBlock withCustomValues (const juce::MemoryBlock& blob,
                                    std::initializer_list<std::pair<const char*, juce::String>> values)
{
    auto xml = parseStateBlob (blob);
    if (xml == nullptr)
        return {};
    for (const auto& [id, text] : values)
        if (auto* entry = findStateEntry (*xml, "CPARAMSv2", id))
            entry->setAttribute ("value", text);
    return withStateXml (blob, *xml);
}

juce::String customValue (const juce::MemoryBlock& blob, const juce::String& id)
{
    const auto xml = parseStateBlob (blob);
    const auto* entry = xml != nullptr ? findStateEntry (*xml, "CPARAMSv2", id) : nullptr;
    return entry != nullptr ? entry->getStringAttribute ("value") : juce::String();
}

juce::String withoutStatus (const juce::MemoryBlock& blob)
{
    auto xml = parseStateBlob (blob);
    if (xml == nullptr)
        return {};

    // Removal deletes the entry. The section is looked up again without a null check because
    // finding the entry proved it exists.
    for (const auto* id : { "isStuck", "isStopped", "isPitchPlusOn", "RState" })
        if (auto* entry = findStateEntry (*xml, "CPARAMSv2", id))
            xml->getChildByName ("CPARAMSv2")->removeChildElement (entry, true);
    return xml->toString();
}

} // namespace host_test
