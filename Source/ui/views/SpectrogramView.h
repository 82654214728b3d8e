#pragma once

#include <JuceHeader.h>
#include <vector>

/** The Utility effect's level display: the band levels as a curve with a
    glowing filled area over a grid. It draws the list its view hands it and
    reads nothing from the processor itself. Message thread only. */
class SpectrogramView : public juce::Component
{
public:
    /** An empty list: only the grid shows (message thread). */
    SpectrogramView();
    /** Goes with its view (message thread). */
    ~SpectrogramView() override;

    /** Replaces the level list (lowest band first, each 0..1) and repaints (message thread). */
    void setLevels (std::vector<float> newLevels);
    /** The list drawn (message thread). */
    const std::vector<float>& getLevels() const noexcept { return levels; }

    /** Grid, then the curve while any level is above 0 (message thread). */
    void paint (juce::Graphics&) override;

    /** The plot area of a display of this size: (3, 31, w, h) with w = W - 6 and
        h = H - 34, neither below 0; its bottom edge is the baseline (any thread). */
    static juce::Rectangle<int> plotArea (int width, int height) noexcept;

    /** The curve's points for a display of this size: level j at x = 3 + j times
        an equal integer step across the plot, y = baseline - h * level. Empty for
        fewer than two levels, which make no curve (any thread). */
    static std::vector<juce::Point<float>> curvePoints (const std::vector<float>& levels, int width, int height);

private:
    std::vector<float> levels;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SpectrogramView)
};
