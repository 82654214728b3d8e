#pragma once

#include "ParameterInfo.h"
#include "StringHash.h"
#include <map>
#include <unordered_map>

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

    /** The plain value the parameter holds; 0 for an unknown id (any thread). */
    float getValue (const juce::String& id) const;

    const std::map<juce::String, juce::RangedAudioParameter*>& entries() const noexcept { return parameters; }

    //==============================================================================
    /** The plain value the parameter holds, the one its setter was given (any thread). */
    static float plainValueOf (const juce::RangedAudioParameter& parameter);

    /** The normalised value whose plain value is exactly the given one snapped to the
        range, when one exists; else the range's own conversion of it (any thread). */
    static float normalisedFor (const juce::RangedAudioParameter& parameter, float plainValue);

    /** Sets the plain value snapped to the range, exactly where it can be, and notifies
        the host; a parameter that holds it already is left alone (any thread). */
    static void setPlainValue (juce::RangedAudioParameter& parameter, float plainValue);

private:
    std::map<juce::String, juce::RangedAudioParameter*> parameters;
    // The same, for lookups by id.
    std::unordered_map<juce::String, juce::RangedAudioParameter*, StringHash> byId;
};

} // namespace kelo
