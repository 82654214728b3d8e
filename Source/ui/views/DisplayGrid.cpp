#include "DisplayGrid.h"

namespace DisplayGrid
{
namespace
{
// The band bars sit between the meter's eight points.
constexpr float spectrumBarX[] { 31.5f, 75.5f, 119.5f, 163.5f, 206.5f, 250.5f, 294.5f };

/** Draws the rectangles (view-box units) under the area's placement. */
template <typename Fill>
void drawPlaced (juce::Graphics& g, juce::Rectangle<float> area, Fill&& fill)
{
    const auto t = placement (area);
    if (t.mat00 <= 0.0f)
        return;

    juce::Graphics::ScopedSaveState saved (g);
    g.addTransform (t);
    fill();
}
} // namespace

juce::AffineTransform placement (juce::Rectangle<float> area) noexcept
{
    const auto scale = juce::jmax (area.getWidth() / viewBoxWidth, area.getHeight() / viewBoxHeight);
    if (! (scale > 0.0f))
        return juce::AffineTransform::scale (0.0f);

    const auto x = area.getCentreX() - 0.5f * viewBoxWidth * scale;
    const auto y = area.getCentreY() - 0.5f * viewBoxHeight * scale;
    return juce::AffineTransform::scale (scale).translated (x, y);
}

void drawSpectrumGrid (juce::Graphics& g, juce::Rectangle<float> area, bool dark)
{
    drawPlaced (g, area, [&]
    {
        g.setColour (juce::Colour (dark ? 0xff4c4c4cu : 0xffb2b2b2u));
        for (auto x : spectrumBarX)
            g.fillRect (juce::Rectangle<float> (x, 1.0f, 1.0f, 99.0f));

        g.setColour (juce::Colour (dark ? 0xff808080u : 0xff333333u));
        g.fillRect (juce::Rectangle<float> (0.0f, 0.0f, viewBoxWidth, 1.0f));
        g.fillRect (juce::Rectangle<float> (0.0f, 99.0f, viewBoxWidth, 1.0f));
    });
}

void drawLevelGrid (juce::Graphics& g, juce::Rectangle<float> area, bool dark, float opacity)
{
    drawPlaced (g, area, [&]
    {
        g.setColour (juce::Colour (dark ? 0xff808080u : 0xff333333u).withMultipliedAlpha (opacity));
        for (int line = 0; line <= 10; ++line)
            g.fillRect (juce::Rectangle<float> (0.0f, 10.0f * (float) line, viewBoxWidth, 1.0f));
    });
}
} // namespace DisplayGrid
