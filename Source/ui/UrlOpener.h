#pragma once

#include <JuceHeader.h>

/** Opens web links in the user's default browser. Every link of the editor and
    the preset browser goes through here, so tests can catch the address
    instead of starting a browser. */
namespace UrlOpener
{
/** Opens the address; false when it is not an http(s) address or the system
    refused it (message thread). */
bool open (const juce::String& address);

/** Replaces the system's opener until reset with an empty function; the test's
    function sees the address and says whether it "opened" (message thread). */
void setOpenerForTests (std::function<bool (const juce::String&)> opener);
} // namespace UrlOpener
