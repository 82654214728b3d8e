#pragma once

#include <JuceHeader.h>
#include <map>
#include <optional>

/** The values the range controls' handles reset to, keyed by base id plus
    "S", "E" or "C"; they let a handle return to the edge of a sweep rather
    than to the parameter's default. */
namespace RangeDefaults
{
    /** The whole table, built once (any thread). */
    const std::map<juce::String, float>& table();

    /** The reset value of a key, or nothing when the control should use the parameter's default. */
    std::optional<float> find (const juce::String& key);
}
