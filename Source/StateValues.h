#pragma once

#include <JuceHeader.h>
#include <optional>

/** Reading numbers out of trees and files that came from outside: a state
    blob, a preset or the settings file may hold anything. */
namespace StateValues
{
    /** The value as a finite number: a number, a bool, or a text that is a number as a whole
        (surrounding blanks allowed); nothing for anything else, inf and NaN included. */
    std::optional<double> readFiniteNumber (const juce::var& value);

    /** The value as an index in [0, limit); -1 for anything else. */
    int readIndex (const juce::var& value, int limit);
}
