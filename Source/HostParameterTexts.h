#pragma once

#include "kelo/ParameterInfo.h"

/** What hosts show of the plug-in's own parameters: each one's text, with its
    unit, from the formatting of the editor's read-outs (ValueTexts), the reading
    of a typed text, whether hosts step it and the shorter names for hosts that
    show fewer characters. The normalised values stay those of the ranges. */
namespace HostParameterTexts
{
/** Gives the parameter its host text, reader, kind and short names. Its own text
    (choice names, "OFF") becomes the host text's source (message thread, construction only). */
void describe (kelo::ParameterInfo& info);

/** Every parameter of the list, then the short names made unique across it (message thread, construction only). */
void describeAll (kelo::ParameterList& list);

/** The longest a VST2 host shows of a name. */
inline constexpr int longNameLength = 32;
/** What VST3 hosts get as a parameter's short title, and VST2 hosts as its short label. */
inline constexpr int shortNameLength = 8;

/** The name cut to at most longNameLength characters by dropping or shortening
    the words that say least (any thread). */
juce::String longName (const juce::String& fullName);
/** At most shortNameLength characters: an effect's tag, its knob's words shortened
    and "S", "E" or "C" for a start, end or static value (any thread). */
juce::String shortName (const juce::String& fullName);
} // namespace HostParameterTexts
