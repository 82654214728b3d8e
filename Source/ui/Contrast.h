#pragma once

#include "ArtSurfaces.h"
#include <JuceHeader.h>

/** Legibility of what the editor draws over its surfaces: the contrast ratio of
    two colours by their relative luminance (sRGB, as the accessibility
    guidelines define it), and the dimmest version of an icon or an outline
    that still reaches the ratio a person needs to make out a shape: 3 to 1. */
namespace Contrast
{
/** The least ratio of an icon or a control outline to its surface. */
inline constexpr double minimumRatio = 3.0;

/** A surface of the editor's pictures as a colour (any thread). */
inline juce::Colour surface (std::uint32_t argb) { return juce::Colour (argb); }

/** Relative luminance, 0 (black) to 1 (white), of the colour's opaque part (any thread). */
double relativeLuminance (juce::Colour);
/** The contrast ratio, 1 to 21, of a colour drawn over an opaque background:
    a translucent ink is first laid over the background (any thread). */
double ratio (juce::Colour ink, juce::Colour background);

/** The opacity to draw an ink at: the wanted one when that reaches the minimum
    ratio, else the least that does, in steps of 1/100; 1 when none does (any thread). */
float legibleOpacity (juce::Colour ink, juce::Colour background, float wantedOpacity);
/** The ink as drawn, darkened over a light background or lightened over a dark
    one, opacity kept, until it reaches the minimum ratio (any thread). */
juce::Colour legibleColour (juce::Colour ink, juce::Colour background);
} // namespace Contrast
