#pragma once

#include <JuceHeader.h>

/** The line grids behind the effect views' displays, drawn as vector art in a
    326 x 102 view box so that they stay crisp at every editor scale. */
namespace DisplayGrid
{
/** The view box the grids are drawn in. */
inline constexpr float viewBoxWidth = 326.0f;
inline constexpr float viewBoxHeight = 102.0f;

/** Places the view box over an area by one scale factor, the larger of the two
    that fit its width and its height, centred on it; the grid may stick out past
    the area's sides (any thread). */
juce::AffineTransform placement (juce::Rectangle<float> area) noexcept;

/** The Utility display's grid: seven vertical band bars and a horizontal bar at
    the top and the bottom (message thread). */
void drawSpectrumGrid (juce::Graphics&, juce::Rectangle<float> area, bool dark);

/** The compressor displays' grid: eleven horizontal lines, ten units apart (message thread). */
void drawLevelGrid (juce::Graphics&, juce::Rectangle<float> area, bool dark, float opacity);

/** The inside of the sunk well that the view's picture draws behind a display
    of this size (inside its hairline edge), in the display's coordinates: the
    picture's well is (3, 44, 324, 144) with corners of 10 in the view, and the
    display sits at (1, 40) (any thread). */
juce::Path wellInterior (int width, int height);
/** Clips what follows to the well's inside, so that no line or curve runs out
    over the card (message thread). */
void clipToWell (juce::Graphics&, int width, int height);

/** A rectangle of the component's with its left and right edges moved inwards
    onto whole device pixels as this paint lands on screen (or in a snapshot):
    bars a pixel or two apart keep their gaps at any editor scale instead of
    anti-aliasing them away (message thread). */
juce::Rectangle<float> insideDevicePixels (const juce::Component&, const juce::Graphics&, juce::Rectangle<int>);
} // namespace DisplayGrid
