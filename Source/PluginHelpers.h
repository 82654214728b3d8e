#pragma once

#include <JuceHeader.h>

/** The suffixes that turn a knob's or other parameter's base id into the ids
    of its host parameters and custom-state entries. */
enum ParameterSuffix
{
    Start = 0,        // "S": host parameter, value at amount 0
    End = 1,          // "E": host parameter, value at amount 1
    Static = 2,       // "C": host parameter, value while motion is off
    Motion = 3,       // "M": custom bool, follows the global amount
    Curve = 4,        // "U": custom double, curve setting -1..1
    Random = 5,       // "R": custom bool, takes part in randomisation
    RandomMotion = 6, // "RM": custom bool, randomise the motion switch
    RandomStart = 7,  // "RS": custom double, lower random limit 0..1
    RandomEnd = 8     // "RE": custom double, upper random limit 0..1
};

namespace PluginHelpers
{
    /** The base id followed by the suffix's letters; empty for a suffix outside 0..8. */
    juce::String PID (const juce::String& baseId, int suffix);
}
