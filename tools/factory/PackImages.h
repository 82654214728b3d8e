#pragma once

#include <JuceHeader.h>

/** The factory packs' images, drawn here: one motif per pack in its own colours,
    the size of the library's stock images (build machine only). */
namespace PackImages
{
    /** Pack number index (0 to 5, the order of the factory pack list). */
    juce::Image draw (int index);
}
