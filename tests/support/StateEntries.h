#pragma once

#include <JuceHeader.h>
#include <gtest/gtest.h>

/** Saved states as the reload tests drive and compare them, in-process and
    through the built modules: the XML of the plug-in's state, three sections
    of id / value entries, custom values as JSON text. */
namespace state_entries
{

/** What the running instance reports about itself rather than a user's setting. */
const juce::StringArray& statusIds();

/** Every custom value but the status ones replaced at random, of the kind its JSON
    text holds (a flag, a whole number, a number with a fraction at full double
    precision), and the chain and the mode by random valid ones; texts stay. */
void randomiseCustomEntries (juce::XmlElement& state, juce::Random& random);

/** Both states hold the same sections with the same entries in the same order,
    each value with the very same text: a number comes back bit for bit or not at
    all. The values of the ignored ids are not compared. */
::testing::AssertionResult sameEntries (const juce::XmlElement& expected, const juce::XmlElement& actual,
                                        const juce::StringArray& ignoredIds = {});

} // namespace state_entries
