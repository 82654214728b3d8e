#pragma once

#include <JuceHeader.h>
#include <vector>

namespace kelo
{

/** The names a processor's saved state uses: the root type with its version
    property, the three sections and the properties of one parameter entry.
    The product hands them to the framework. */
struct StateFormat
{
    juce::String type;
    juce::String version;
    juce::Identifier params, hiddenParams, customParams;
    juce::Identifier versionProperty { "version" };
    juce::Identifier id { "id" };
    juce::Identifier value { "value" };
};

/** One bus the processor declares, in declaration order per direction. */
struct BusDeclaration
{
    juce::String name;
    juce::AudioChannelSet layout;
    bool isInput = true;
};

using BusList = std::vector<BusDeclaration>;

} // namespace kelo
