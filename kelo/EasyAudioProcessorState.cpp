#include "EasyAudioProcessor.h"
#include "XmlText.h"
#include "Source/Parameters.h"

namespace kelo
{
namespace
{
    constexpr juce::uint32 blobMagic = 0x21324356; // "VC2!"
    constexpr int blobHeaderSize = 8;
}

juce::ValueTree EasyAudioProcessor::saveState()
{
    juce::ValueTree root (stateType);
    root.setProperty (Vandrel2::StateIds::version, version, nullptr);
    // copyState flushes the parameters into the tree under the tree's own lock.
    root.appendChild (visibleTree.copyState(), nullptr);
    root.appendChild (hiddenTree.copyState(), nullptr);
    root.appendChild (customState.createSavedCopy(), nullptr);
    return root;
}

void EasyAudioProcessor::loadState (const juce::ValueTree& state)
{
    customState.loadFrom (state.getChildWithName (Vandrel2::StateIds::customParams));
    loadParameters (state.getChildWithName (Vandrel2::StateIds::params), parameterMap);
    loadParameters (state.getChildWithName (Vandrel2::StateIds::hiddenParams), parameterMap);
}

void EasyAudioProcessor::loadParameters (const juce::ValueTree& section, const ParameterMap& map)
{
    for (const auto& child : section)
    {
        auto* parameter = map.getParameter (child.getProperty (Vandrel2::StateIds::id).toString());
        if (parameter == nullptr)
            continue;

        const auto& v = child.getProperty (Vandrel2::StateIds::value);
        // Only a finite number counts: text such as "nan" or "inf" reads as 0 like any other non-number.
        auto plain = (v.isInt() || v.isInt64() || v.isDouble() || v.isBool()) ? (double) v
                                                                              : v.toString().getDoubleValue();
        if (! std::isfinite (plain))
            plain = 0.0;

        const auto& range = parameter->getNormalisableRange();
        parameter->setValueNotifyingHost (range.convertTo0to1 (range.snapToLegalValue ((float) plain)));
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
    const auto text = juce::String::fromUTF8 (reinterpret_cast<const char*> (bytes + blobHeaderSize), (int) available);

    const auto xml = parseXmlText (text);
    if (xml == nullptr)
        return;

    const auto tree = juce::ValueTree::fromXml (*xml);
    if (! tree.isValid() || tree.getType().toString() != stateType)
        return;

    loadState (tree);
}

} // namespace kelo
