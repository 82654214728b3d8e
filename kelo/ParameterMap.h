#pragma once

#include "ParameterInfo.h"
#include <map>

namespace kelo
{

/** Id to parameter over both parameter trees; owns none of them. */
class ParameterMap
{
public:
    /** Registers a parameter; a null one never replaces a good entry (any thread during construction). */
    void add (const juce::String& id, juce::RangedAudioParameter* parameter);

    /** The parameter of that id, or null when it is not registered (any thread). */
    juce::RangedAudioParameter* getParameter (const juce::String& id) const;

    /** Sets a plain value, snapped to the range, and notifies the host; unknown ids are ignored (any thread). */
    void setValue (const juce::String& id, float plainValue) const;

    /** The plain value, snapped to the range; 0 for an unknown id (any thread). */
    float getValue (const juce::String& id) const;

    const std::map<juce::String, juce::RangedAudioParameter*>& entries() const noexcept { return parameters; }

private:
    std::map<juce::String, juce::RangedAudioParameter*> parameters;
};

} // namespace kelo
