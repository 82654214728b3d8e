#pragma once

#include <JuceHeader.h>

/** The effect cards' pictures: background images per picture family and the
    three card icons per effect, drawn by our own code. */
namespace EffectArt
{
    enum class IconKind { lit, unlitLight, unlitDark };

    /** The 330 x 372 background of a picture family (0 = the striped empty picture),
        made once per process and shared (any thread). */
    juce::Image getCardBackground (int family, bool dark);

    /** A new 74 x 78 icon for an icon-set name ("Clear" for no effect). */
    std::unique_ptr<juce::Drawable> createCardIcon (const juce::String& iconName, IconKind kind);
}
