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

juce::Path wellInterior (int width, int height)
{
    // The picture's hairline edge lies on the well's outermost pixel; the inside starts one in.
    const auto well = juce::Rectangle<float> (2.0f, 4.0f, (float) juce::jmax (0, width - 4), (float) juce::jmax (0, height - 4)).reduced (1.0f);
    juce::Path p;
    if (! well.isEmpty())
        p.addRoundedRectangle (well, 9.0f);
    return p;
}

void clipToWell (juce::Graphics& g, int width, int height)
{
    g.reduceClipRegion (wellInterior (width, height));
}

juce::Rectangle<float> insideDevicePixels (const juce::Component& c, const juce::Graphics& g, juce::Rectangle<int> r)
{
    // Where the component's x lands in device pixels: x * scale + offset. The
    // context knows the whole scale; the offset is the component's origin in
    // its top-level component, taken to device pixels by what the context adds.
    const auto* top = c.getTopLevelComponent();
    const auto origin = top->getLocalPoint (&c, juce::Point<float>());
    const auto unit = top->getLocalPoint (&c, juce::Point<float> (1.0f, 0.0f)).getDistanceFrom (origin);
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    if (! (unit > 0.0f) || ! (scale > 0.0f))
        return r.toFloat();

    const auto offset = origin.x * scale / unit;
    const auto left = (std::ceil ((float) r.getX() * scale + offset - 0.01f) - offset) / scale;
    const auto right = (std::floor ((float) r.getRight() * scale + offset + 0.01f) - offset) / scale;
    return { left, (float) r.getY(), juce::jmax (0.0f, right - left), (float) r.getHeight() };
}
} // namespace DisplayGrid
