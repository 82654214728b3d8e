/*
 * Turns a ParameterInfo into a JUCE float parameter and answers the host's questions about it. The
 * constructor hands id, range, default and text function to the JUCE base and keeps the kind,
 * short names and text reader in const members. The step, switch and choice queries derive from
 * that kind and the range's interval, so they must agree.
 */
#include "HostParameter.h"

namespace kelo
{

namespace
{
juce::AudioParameterFloatAttributes attributesOf (const ParameterInfo& info)
{
    auto attributes = juce::AudioParameterFloatAttributes()
                          .withLabel (info.label)
                          .withCategory (juce::AudioProcessorParameter::genericParameter);
    if (info.valueToText)
        attributes = attributes.withStringFromValueFunction (info.valueToText);
    return attributes;
}
} // namespace

HostParameter::HostParameter (const ParameterInfo& info)
    : juce::AudioParameterFloat (juce::ParameterID { info.id, 1 }, info.name, info.range, info.defaultValue, attributesOf (info)),
      kind (info.kind),
      shortNames (info.shortNames),
      textToValue (info.textToValue)
{
}

juce::String HostParameter::getName (int maximumStringLength) const
{
    const auto& full = juce::AudioParameterFloat::getName (std::numeric_limits<int>::max());
    if (maximumStringLength <= 0 || full.length() <= maximumStringLength || shortNames.isEmpty())
        return full.substring (0, juce::jmax (0, maximumStringLength));

    // The first fit wins, so shortNames must run from longest to shortest.
    for (const auto& shortName : shortNames)
        if (shortName.length() <= maximumStringLength)
            return shortName;

    return shortNames[shortNames.size() - 1].substring (0, maximumStringLength);
}

float HostParameter::getValueForText (const juce::String& text) const
{
    // Without a reader, as JUCE reads a float parameter's text.
    const auto plain = textToValue ? textToValue (text) : std::optional<float> (text.getFloatValue());
    // NaN and infinity count as no value; finite numbers are clamped, so 12 in a 0..10 range gives
    // the range's end.
    if (plain.has_value() && std::isfinite (*plain))
        return convertTo0to1 (juce::jlimit (range.start, range.end, *plain));
    return static_cast<const juce::AudioProcessorParameter&> (*this).getValue();
}

int HostParameter::getNumSteps() const
{
    return juce::RangedAudioParameter::getNumSteps();
}

bool HostParameter::isDiscrete() const
{
    return kind != ParameterKind::continuous && range.interval > 0.0f;
}

bool HostParameter::isBoolean() const
{
    return kind == ParameterKind::toggle;
}

juce::StringArray HostParameter::getAllValueStrings() const
{
    // Without an interval the step count is JUCE's huge default, which the loop below must not
    // walk.
    if (kind != ParameterKind::list || ! isDiscrete())
        return {};

    // The float parameter keeps its own text to itself.
    const auto& base = static_cast<const juce::AudioProcessorParameter&> (*this);
    juce::StringArray texts;
    const auto steps = getNumSteps();
    // Five steps ask for 0, 0.25, 0.5, 0.75 and 1; jmax keeps a single step from dividing by zero.
    for (int i = 0; i < steps; ++i)
        texts.add (base.getText ((float) i / (float) juce::jmax (1, steps - 1), 1024));
    return texts;
}

} // namespace kelo
