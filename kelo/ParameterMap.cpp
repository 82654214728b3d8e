#include "ParameterMap.h"

namespace kelo
{

void ParameterMap::add (const juce::String& id, juce::RangedAudioParameter* parameter)
{
    if (parameter != nullptr)
        parameters[id] = parameter;
}

juce::RangedAudioParameter* ParameterMap::getParameter (const juce::String& id) const
{
    const auto it = parameters.find (id);
    return it != parameters.end() ? it->second : nullptr;
}

void ParameterMap::setValue (const juce::String& id, float plainValue) const
{
    if (auto* p = getParameter (id))
    {
        const auto& range = p->getNormalisableRange();
        // A value from outside may be NaN; the range start is the safe fallback.
        const auto plain = std::isfinite (plainValue) ? plainValue : range.start;
        p->setValueNotifyingHost (range.convertTo0to1 (range.snapToLegalValue (plain)));
    }
}

float ParameterMap::getValue (const juce::String& id) const
{
    if (auto* p = getParameter (id))
        return plainFromNormalised (*p, p->getValue());

    return 0.0f;
}

} // namespace kelo
