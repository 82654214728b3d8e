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
} // namespace DisplayGrid
