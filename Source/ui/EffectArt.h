#pragma once

#include <JuceHeader.h>

/** The effect cards' pictures per picture family, drawn by our resource generator at build time. */
namespace EffectArt
{
    /** The 330 x 372 picture of a picture family (0, or any value outside 1..13, the
        empty card's), decoded once per process and shared (message thread). */
    juce::Image getCardBackground (int family, bool dark);
}
