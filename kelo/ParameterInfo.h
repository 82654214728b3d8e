#pragma once

#include <JuceHeader.h>
#include <functional>
#include <utility>
#include <vector>

namespace kelo
{

/** Describes one parameter; always paired with the setter that receives its plain value. */
struct ParameterInfo
{
    juce::String id;
    juce::String name;
    juce::String label;
    juce::NormalisableRange<float> range;
    float defaultValue = 0.0f;
    std::function<juce::String (float, int)> valueToText;
};

using ParameterSetter = std::function<void (float)>;
using ParameterList = std::vector<std::pair<ParameterInfo, ParameterSetter>>;

/** Plain value of a normalised one: clamped, converted and snapped to the range. */
inline float plainFromNormalised (const juce::RangedAudioParameter& p, float normalised)
{
    const auto& range = p.getNormalisableRange();
    return range.snapToLegalValue (range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, normalised)));
}

} // namespace kelo
