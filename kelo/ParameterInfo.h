#pragma once

#include <JuceHeader.h>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace kelo
{

/** Where a parameter's setter or a custom key's callback runs. The signal
    path's state has one writer, the audio thread: whatever changes it from
    another thread only stores a value that the audio thread applies before
    the next block. */
enum class ApplyThread
{
    audio,   // stored, then applied at the start of the next block (signal-path state)
    message, // applied on the message thread: it writes custom state or other parameters
    caller   // called at once on the changing thread: it only stores atomics
};

/** How hosts step a parameter. Every kind keeps the normalised values its range gives. */
enum class ParameterKind
{
    continuous, // drawn as a ramp
    stepped,    // a whole number of steps: hosts snap to them
    list,       // stepped, each step a named choice
    toggle      // on or off
};

/** Describes one parameter; always paired with the setter that receives its plain value. */
struct ParameterInfo
{
    ParameterInfo() = default;
    /** What each parameter list gives; the host's texts, kind and short names are described later. */
    ParameterInfo (juce::String parameterId, juce::String parameterName, juce::String unitLabel,
                   juce::NormalisableRange<float> valueRange, float defaultPlainValue = 0.0f,
                   std::function<juce::String (float, int)> toText = {}, ApplyThread thread = ApplyThread::audio)
        : id (std::move (parameterId)), name (std::move (parameterName)), label (std::move (unitLabel)),
          range (std::move (valueRange)), defaultValue (defaultPlainValue), valueToText (std::move (toText)),
          setterThread (thread)
    {
    }

    juce::String id;
    juce::String name;
    juce::String label;
    juce::NormalisableRange<float> range;
    float defaultValue = 0.0f;
    std::function<juce::String (float, int)> valueToText;
    ApplyThread setterThread = ApplyThread::audio;
    /** The plain value of a text a user typed, nothing when it names none (any thread but the audio thread). */
    std::function<std::optional<float> (const juce::String&)> textToValue;
    ParameterKind kind = ParameterKind::continuous;
    /** A toggle whose rising edge is an action: a press released before its setter
        runs still reaches the setter, as the press and then the release. */
    bool isTrigger = false;
    /** Shorter names for hosts that show fewer characters, longest first. */
    juce::StringArray shortNames;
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
