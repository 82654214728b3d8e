#pragma once

#include <JuceHeader.h>

/** The effect cards' background images per picture family, drawn by our own code. */
namespace EffectArt
{
    /** The 330 x 372 background of a picture family (0 = the striped empty picture),
        made once per process and shared (any thread). */
    juce::Image getCardBackground (int family, bool dark);
}
