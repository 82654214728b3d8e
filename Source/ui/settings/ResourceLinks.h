#pragma once

#include <JuceHeader.h>

// The web addresses of the settings menu's "Resources" rows. The hosts are
// settings of the build (the CMake cache entries VANDREL_WEBSITE and
// VANDREL_FILE_HOST define them); the page paths are fixed.
#ifndef VANDREL_WEBSITE
 #define VANDREL_WEBSITE "https://www.keloaudio.com"
#endif
#ifndef VANDREL_FILE_HOST
 #define VANDREL_FILE_HOST "https://files.keloaudio.com"
#endif

namespace ResourceLinks
{
inline juce::String latestVersion() { return VANDREL_WEBSITE "/downloads"; }
inline juce::String manual()        { return VANDREL_FILE_HOST "/Vandrel+2+Kelo+Audio+Manual.pdf"; }
inline juce::String feedback()      { return VANDREL_WEBSITE "/give-feedback"; }
} // namespace ResourceLinks
