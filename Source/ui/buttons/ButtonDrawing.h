#pragma once

#include "../VandrelLookAndFeel.h"
#include <JuceHeader.h>

/** What the editor's buttons share when they draw and describe themselves. */
namespace ButtonDrawing
{
/** The editor's look and feel of a component; null under any other, and the
    component then draws nothing of its own (message thread). */
inline VandrelLookAndFeel* findLookAndFeel (juce::Component& c)
{
    return dynamic_cast<VandrelLookAndFeel*> (&c.getLookAndFeel());
}

/** The state word of the hover texts (any thread). */
inline juce::String onOff (bool on)
{
    return on ? "ON" : "OFF";
}

/** An icon centred in the area (message thread). */
inline void drawCentred (juce::Graphics& g, juce::Drawable& icon, juce::Rectangle<float> area, float opacity = 1.0f)
{
    VandrelLookAndFeel::drawIcon (g, icon, area, opacity);
}

/** The theme's variant of an icon pair centred in the area over a surface of
    the pictures: fully opaque in the dark theme, at the given opacity in the
    light one, raised where that would leave the icon too faint to make out
    (message thread). */
inline void drawThemedIcon (juce::Graphics& g, VandrelLookAndFeel& lf, VandrelLookAndFeel::Icon light,
                            VandrelLookAndFeel::Icon dark, juce::Rectangle<float> area, float lightOpacity,
                            std::uint32_t surface)
{
    const auto which = lf.palette.isDark ? dark : light;
    drawCentred (g, lf.getIcon (which), area, lf.dimmedOpacity (which, surface, lf.palette.isDark ? 1.0f : lightOpacity));
}
} // namespace ButtonDrawing
