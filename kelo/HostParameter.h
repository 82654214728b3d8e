#pragma once

#include "ParameterInfo.h"

namespace kelo
{

/** A float parameter as hosts see it: its kind says whether they draw it as a
    ramp, snap it to steps, list its choices or show a switch; a shorter name
    where a host asks for fewer characters; typed text read back through the
    info's textToValue. The normalised values are those of its range. */
class HostParameter : public juce::AudioParameterFloat
{
public:
    /** (message thread, construction only) */
    explicit HostParameter (const ParameterInfo& info);

    /** The full name when it fits, else the longest short name that does, else the
        shortest one cut to the length (any thread). */
    juce::String getName (int maximumStringLength) const override;
    /** A typed text's normalised value; a text that names no value keeps the current one (any thread but the audio thread). */
    float getValueForText (const juce::String& text) const override;
    /** The range's steps; JUCE's float parameter reports the default count whatever its interval (any thread). */
    int getNumSteps() const override;
    /** Stepped, list and toggle parameters (any thread). */
    bool isDiscrete() const override;
    /** Toggles (any thread). */
    bool isBoolean() const override;
    /** Each choice's text for a list, nothing for other kinds (any thread). */
    juce::StringArray getAllValueStrings() const override;

    /** (any thread) */
    ParameterKind getKind() const noexcept { return kind; }

private:
    const ParameterKind kind;
    const juce::StringArray shortNames;
    const std::function<std::optional<float> (const juce::String&)> textToValue;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HostParameter)
};

} // namespace kelo
