#include "EasyAudioProcessor.h"
#include "PlainXmlTree.h"
#include "TextBytes.h"
#include "XmlText.h"

namespace kelo
{
namespace
{
    constexpr juce::uint32 blobMagic = 0x21324356; // "VC2!"
    constexpr int blobHeaderSize = 8;

    /** The tree's copy of a section with each value the plain value its parameter
        holds: the tree keeps the normalised value converted back, which can be an
        ulp or more away from it, and would not reload to the same value. */
    juce::ValueTree withHeldValues (juce::ValueTree section, const ParameterMap& map, const StateFormat& format)
    {
        for (auto entry : section)
            if (const auto* parameter = map.getParameter (entry.getProperty (format.id).toString()))
                entry.setProperty (format.value, (double) ParameterMap::plainValueOf (*parameter), nullptr);
        return section;
    }
}

juce::ValueTree EasyAudioProcessor::saveState()
{
    juce::ValueTree root (format.type);
    root.setProperty (format.versionProperty, format.version, nullptr);
    // copyState flushes the parameters into the tree under the tree's own lock.
    root.appendChild (withHeldValues (visibleTree.copyState(), parameterMap, format), nullptr);
    root.appendChild (withHeldValues (hiddenTree.copyState(), parameterMap, format), nullptr);
    root.appendChild (customState.createSavedCopy(), nullptr);
    return root;
}

void EasyAudioProcessor::loadState (const juce::ValueTree& state)
{
    customState.loadFrom (state.getChildWithName (format.customParams));
    loadParameters (state.getChildWithName (format.params), parameterMap, format);
    loadParameters (state.getChildWithName (format.hiddenParams), parameterMap, format);
}

void EasyAudioProcessor::loadParameters (const juce::ValueTree& section, const ParameterMap& map, const StateFormat& format)
{
    for (const auto& child : section)
    {
        auto* parameter = map.getParameter (child.getProperty (format.id).toString());
        if (parameter == nullptr)
            continue;

        const auto& v = child.getProperty (format.value);
        // Only a finite number counts: text such as "nan" or "inf" reads as 0 like any other non-number.
        auto plain = (v.isInt() || v.isInt64() || v.isDouble() || v.isBool()) ? (double) v
                                                                              : v.toString().getDoubleValue();
        if (! std::isfinite (plain))
            plain = 0.0;

        ParameterMap::setPlainValue (*parameter, (float) plain);
    }
}

void EasyAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    destData.reset();
    if (auto xml = saveState().createXml())
        copyXmlToBinary (*xml, destData);
}

void EasyAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes < blobHeaderSize + 1)
        return;

    const auto* bytes = static_cast<const juce::uint8*> (data);
    if (juce::ByteOrder::littleEndianInt (bytes) != blobMagic)
        return;

    const auto length = (juce::int32) juce::ByteOrder::littleEndianInt (bytes + 4);
    if (length <= 0)
        return;

    const auto available = std::min ((size_t) length, (size_t) sizeInBytes - blobHeaderSize);
    const auto text = textFromBytes (bytes + blobHeaderSize, available);

    if (! isAcceptableXml (text))
        return;

    // The blob as our writer makes it is read straight into a tree; anything else goes
    // through JUCE's parser, which gives the same tree where both read it.
    auto tree = readPlainXmlTree (text);
    if (! tree.isValid())
    {
        const auto xml = juce::parseXML (text);
        if (xml == nullptr)
            return;
        tree = juce::ValueTree::fromXml (*xml);
    }

    if (! tree.isValid() || tree.getType().toString() != format.type)
        return;

    loadOwnState (std::move (tree));
}

} // namespace kelo
