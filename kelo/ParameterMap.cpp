#include "ParameterMap.h"
#include <cstring>

namespace kelo
{
namespace
{
juce::uint32 bitsOf (float x) noexcept
{
    juce::uint32 bits;
    std::memcpy (&bits, &x, sizeof (bits));
    return bits;
}

float floatOf (juce::uint32 bits) noexcept
{
    float x;
    std::memcpy (&x, &bits, sizeof (x));
    return x;
}
} // namespace

void ParameterMap::add (const juce::String& id, juce::RangedAudioParameter* parameter)
{
    if (parameter != nullptr)
        parameters[id] = byId[id] = parameter;
}

juce::RangedAudioParameter* ParameterMap::getParameter (const juce::String& id) const
{
    const auto it = byId.find (id);
    return it != byId.end() ? it->second : nullptr;
}

void ParameterMap::setValue (const juce::String& id, float plainValue) const
{
    if (auto* p = getParameter (id))
    {
        // A value from outside may be NaN; the range start is the safe fallback.
        setPlainValue (*p, std::isfinite (plainValue) ? plainValue : p->getNormalisableRange().start);
    }
}

float ParameterMap::getValue (const juce::String& id) const
{
    if (auto* p = getParameter (id))
        return plainValueOf (*p);

    return 0.0f;
}

float ParameterMap::plainValueOf (const juce::RangedAudioParameter& parameter)
{
    // The normalised value converted back is not always the plain value it came
    // from (a skew, a start other than 0), so the float parameter's own is read.
    if (const auto* p = dynamic_cast<const juce::AudioParameterFloat*> (&parameter))
        return p->get();

    return plainFromNormalised (parameter, parameter.getValue());
}

float ParameterMap::normalisedFor (const juce::RangedAudioParameter& parameter, float plainValue)
{
    const auto wanted = parameter.getNormalisableRange().snapToLegalValue (plainValue);
    const auto guess = parameter.convertTo0to1 (wanted);
    if (parameter.convertFrom0to1 (guess) == wanted)
        return guess;

    // The two conversions are not exact inverses in single precision: a plain value
    // that came from a normalised one (every value a parameter takes does) would come
    // back an ulp or more away. The plain value grows with the normalised one, and
    // non-negative floats sort like their bit patterns, so a bisection over the
    // patterns of [0, 1] finds the first normalised value that reaches it.
    juce::uint32 low = 0, high = bitsOf (1.0f);
    while (low < high)
    {
        const auto middle = low + (high - low) / 2;
        if (parameter.convertFrom0to1 (floatOf (middle)) < wanted)
            low = middle + 1;
        else
            high = middle;
    }

    const auto found = floatOf (low);
    return parameter.convertFrom0to1 (found) == wanted ? found : guess;
}

void ParameterMap::setPlainValue (juce::RangedAudioParameter& parameter, float plainValue)
{
    const auto wanted = parameter.getNormalisableRange().snapToLegalValue (plainValue);

    // Setting the normalised value it reports would move it to that value's plain value.
    if (plainValueOf (parameter) == wanted)
        return;

    parameter.setValueNotifyingHost (normalisedFor (parameter, wanted));
}

} // namespace kelo
