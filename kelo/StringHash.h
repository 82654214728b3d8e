#pragma once

#include <JuceHeader.h>

namespace kelo
{

/** Hashes a juce::String for the unordered maps that look ids up: thousands of ids
    compared character by character in a sorted map made every lookup a dozen string
    comparisons (any thread). */
struct StringHash
{
    size_t operator() (const juce::String& text) const noexcept { return text.hash(); }
};

} // namespace kelo
