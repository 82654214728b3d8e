/*
 * Draws a list of levels as a curve with two shifted copies beneath it, the lower one filled down
 * to the baseline. setLevels stores the list and requests a repaint; paint then derives the plot
 * area and the points afresh from the current size, so a resize needs no cached geometry to be
 * updated.
 */
#include "SpectrogramView.h"
#include "DisplayGrid.h"
#include "../VandrelLookAndFeel.h"

namespace
{
const juce::Colour curveColour (0xff8f8f8fu);
const juce::Colour glowColour (0xffead03du);

juce::Path pathThrough (const std::vector<juce::Point<float>>& points, float yOffset)
{
    juce::Path p;
    for (size_t i = 0; i < points.size(); ++i)
    {
        const auto q = points[i].translated (0.0f, yOffset);
        if (i == 0)
            p.startNewSubPath (q);
        else
            p.lineTo (q);
    }
    return p;
}

// A level that is not a number, or outside 0..1, is drawn at the nearest end.
float shown (float level) noexcept
{
    // Infinities fail the test as well and draw at 0; jlimit alone could not be relied on for a
    // NaN.
    return std::isfinite (level) ? juce::jlimit (0.0f, 1.0f, level) : 0.0f;
}
} // namespace

SpectrogramView::SpectrogramView()
{
    // Lets the mouse through to whatever lies beneath, for this component and its children.
    setInterceptsMouseClicks (false, false);
}

SpectrogramView::~SpectrogramView() = default;

void SpectrogramView::setLevels (std::vector<float> newLevels)
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());
    levels = std::move (newLevels);
    repaint();
}

juce::Rectangle<int> SpectrogramView::plotArea (int width, int height) noexcept
{
    // A size of 206 by 134 gives a plot of 200 by 100 with its bottom at 131.
    return { 3, 31, juce::jmax (0, width - 6), juce::jmax (0, juce::jmax (0, height - 28) - 6) };
}

std::vector<juce::Point<float>> SpectrogramView::curvePoints (const std::vector<float>& levels, int width, int height)
{
    std::vector<juce::Point<float>> points;
    const auto n = (int) levels.size();
    // One level has no neighbour to join, and n - 1 would divide by zero.
    if (n < 2)
        return points;

    const auto plot = plotArea (width, height);
    // Whole pixels only: 32 levels over 200 pixels give a step of 6, so the last point lies at x =
    // 189, short of the right edge at 203.
    const auto step = plot.getWidth() / (n - 1);
    const auto baseline = (float) plot.getBottom();
    points.reserve ((size_t) n);
    for (int j = 0; j < n; ++j)
        points.push_back ({ (float) (step * j + plot.getX()), baseline - (float) plot.getHeight() * shown (levels[(size_t) j]) });
    return points;
}

void SpectrogramView::paint (juce::Graphics& g)
{
    auto* lf = dynamic_cast<VandrelLookAndFeel*> (&getLookAndFeel());
    if (lf == nullptr)
        return;

    DisplayGrid::clipToWell (g, getWidth(), getHeight());
    const auto plot = plotArea (getWidth(), getHeight());
    DisplayGrid::drawSpectrumGrid (g, plot.toFloat(), lf->palette.isDark);

    const auto points = curvePoints (levels, getWidth(), getHeight());
    // The second test catches a single positive level, which yields no points.
    if (std::none_of (levels.begin(), levels.end(), [] (float l) { return shown (l) > 0.0f; }) || points.empty())
        return;

    const juce::PathStrokeType stroke (2.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
    g.setColour (curveColour);
    g.strokePath (pathThrough (points, 0.0f), stroke);
    g.setColour (glowColour.withAlpha ((juce::uint8) 0x99));
    g.strokePath (pathThrough (points, 6.0f), stroke);

    const auto baseline = (float) plot.getBottom();
    auto area = pathThrough (points, 12.0f);
    // Runs from the last point to the plot's right corner, closing any gap the integer step left.
    area.lineTo ((float) plot.getRight(), baseline);
    area.lineTo ((float) plot.getX(), baseline);
    area.closeSubPath();
    // Transparent at the baseline, reaching half opacity a third of the way down the plot: y =
    // 64.3 for a height of 100.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0x00ffffffu), 0.0f, baseline,
                                             glowColour.withAlpha ((juce::uint8) 0x80), 0.0f, 0.333f * (float) plot.getHeight() + 31.0f,
                                             false));
    g.fillPath (area);
}
