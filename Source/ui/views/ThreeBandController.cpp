/*
 * Shows three gain bars separated by two crossover borders, with a handle for each of the five
 * parameters. On each paint, layout turns the current values into rectangles, which are drawn and
 * also stored as the bounds that the base class searches on the next mouse event. The base class
 * runs the drags; this class decides their direction, the cursor and the header text. Gains enter
 * layout in decibels, crossovers normalised.
 */
#include "ThreeBandController.h"
#include "DisplayGrid.h"
#include "../VandrelLookAndFeel.h"

namespace
{
const juce::Colour barBottomColour (0xffe1ddc5u);

bool isGain (int handle) noexcept
{
    return handle == ThreeBandController::lowGain || handle == ThreeBandController::midGain
        || handle == ThreeBandController::highGain;
}
} // namespace

// The order of this list gives each parameter its handle index, so it must agree with the handle
// constants used in layout and paint.
ThreeBandController::ThreeBandController (juce::RangedAudioParameter& lowGainParameter, juce::RangedAudioParameter& lowMidCrossoverParameter,
                                          juce::RangedAudioParameter& midGainParameter, juce::RangedAudioParameter& midHighCrossoverParameter,
                                          juce::RangedAudioParameter& highGainParameter)
    : HandleController ({ &lowGainParameter, &lowMidCrossoverParameter, &midGainParameter, &midHighCrossoverParameter, &highGainParameter })
{
}

ThreeBandController::~ThreeBandController() = default;

float ThreeBandController::barProportion (float gainDb) noexcept
{
    // The OTT's gains span -20..+20 dB, the EQ's -80..+20: the EQ's cut below
    // -20 dB gets a flatter piece of its own.
    const auto g = juce::jlimit (-80.0f, 20.0f, gainDb);
    // The three pieces meet at their ends, so a bar does not jump: 0 dB gives 0.612 from either
    // side and -20 dB gives 0.26. The extremes are 0.9 at +20 dB and 0.1 at -80 dB, so a bar never
    // vanishes through its gain alone.
    if (g >= 0.0f)
        return 0.612f + 0.288f * g / 20.0f;
    if (g >= -20.0f)
        return 0.26f + 0.352f * (g + 20.0f) / 20.0f;
    return 0.1f + 0.16f * (g + 80.0f) / 60.0f;
}

ThreeBandController::Layout ThreeBandController::layout (int width, int height, float lowGainDb, float lowMidNormalised,
                                                         float midGainDb, float midHighNormalised, float highGainDb) noexcept
{
    Layout l;
    const auto w = juce::jmax (0, width - 6);
    const auto h = juce::jmax (0, juce::jmax (0, height - 28) - 6);
    const auto b = h + 31;
    l.plotWidth = w;
    l.plotHeight = h;
    l.baseline = b;

    const auto barHeight = [h] (float gainDb) { return (int) ((float) h * barProportion (gainDb)); };
    // The first border stays within 15 to 43 percent of the width and the second within 57 to 85
    // percent, so they cannot cross. With w = 210 and both values at 0.5, x1 is 60 and x2 is 149.
    const auto x1 = (int) ((float) w * (0.15f + 0.28f * lowMidNormalised));
    const auto x2 = (int) ((float) w * (0.57f + 0.28f * midHighNormalised));

    const auto bar = [b] (int x, int barWidth, int hBand)
    {
        // The bottom edge stays on the baseline: h = 100 at 0 dB gives hBand 61, so with b = 131
        // the bar starts at 71 and is 60 high.
        return juce::Rectangle<int> (x, b - hBand + 1, barWidth, juce::jmax (0, hBand - 1));
    };
    const auto& low = l.bars[0] = bar (3, juce::jmax (0, x1 - 1), barHeight (lowGainDb));
    const auto& mid = l.bars[1] = bar (x1 + 4, juce::jmax (0, juce::jmax (0, x2 - x1 - 1) - 1), barHeight (midGainDb));
    const auto& high = l.bars[2] = bar (x2 + 4, juce::jmax (0, w - x2 - 1), barHeight (highGainDb));

    const auto gainHandle = [] (const juce::Rectangle<int>& r)
    {
        // Centred on the bar and overlapping its top by one pixel; on a bar narrower than 20 it
        // sticks out on both sides.
        return juce::Rectangle<int> (r.getX() + (r.getWidth() - 20) / 2, r.getY() - 3, 20, 4);
    };
    // Both borders are centred on the mid bar's height.
    const auto borderY = mid.getY() + (mid.getHeight() - 20) / 2;
    l.handles[lowGain] = gainHandle (low);
    // Fills the gap between two bars and overlaps each by one pixel: for x1 = 60 it covers 61 to
    // 64, while the low bar ends at 61 and the mid bar starts at 64.
    l.handles[lowMidCrossover] = { x1 + 1, borderY, 4, 20 };
    l.handles[midGain] = gainHandle (mid);
    l.handles[midHighCrossover] = { mid.getRight() - 1, borderY, 4, 20 };
    l.handles[highGain] = gainHandle (high);
    return l;
}

std::array<juce::String, 3> ThreeBandController::headerTexts (int shownHandle, float plainValue)
{
    // The band names stay unless a handle is shown. Both crossovers borrow the middle column,
    // where 2500 reads "2.5 kHz".
    std::array<juce::String, 3> texts { "Lo", "Mid", "Hi" };
    const auto decibels = juce::String (plainValue, 1) + " dB";
    switch (shownHandle)
    {
        case lowGain:          texts[0] = decibels; break;
        case lowMidCrossover:  texts[1] = juce::String (plainValue, 1) + " Hz"; break;
        case midGain:          texts[1] = decibels; break;
        case midHighCrossover: texts[1] = juce::String (plainValue / 1000.0f, 1) + " kHz"; break;
        case highGain:         texts[2] = decibels; break;
        default: break;
    }
    return texts;
}

int ThreeBandController::dragSteps (int handle, int dx, int dy) const
{
    // Screen y grows downwards, so the sign is flipped to make an upward drag raise the gain.
    return isGain (handle) ? -dy : dx;
}

juce::MouseCursor ThreeBandController::cursorFor (int handle) const
{
    if (handle == noHandle)
        return juce::MouseCursor::NormalCursor;
    return isGain (handle) ? juce::MouseCursor::UpDownResizeCursor : juce::MouseCursor::LeftRightResizeCursor;
}

void ThreeBandController::paint (juce::Graphics& g)
{
    auto* lf = dynamic_cast<VandrelLookAndFeel*> (&getLookAndFeel());
    if (lf == nullptr)
        return;

    const auto W = getWidth(), H = getHeight();
    DisplayGrid::clipToWell (g, W, H);

    // Header: three columns over the three bands.
    const auto t = juce::jmin (H, 26);
    // The last column takes what the divisions leave, so the widths add up to W: 200 splits into
    // 66, 67 and 67.
    const auto c1 = W / 3, c2 = (W - c1) / 2, c3 = W - c1 - c2;
    const auto shownHandle = getShownHandle();
    // With no handle shown the index equals the handle count, which would read past the end of the
    // values.
    const auto texts = headerTexts (shownHandle, shownHandle < noHandle ? getPlainValue (shownHandle) : 0.0f);
    g.setFont (getRegularFont().withHeight ((float) t));
    g.setColour (lf->colour (12));
    g.drawText (texts[0], 0, 0, c1, t, juce::Justification::centred);
    g.drawText (texts[1], c1, 0, c2, t, juce::Justification::centred);
    g.drawText (texts[2], c1 + c2, 0, c3, t, juce::Justification::centred);

    const auto l = layout (W, H, getPlainValue (lowGain), getValue (lowMidCrossover), getPlainValue (midGain),
                           getValue (midHighCrossover), getPlainValue (highGain));

    DisplayGrid::drawLevelGrid (g, juce::Rectangle<int> (3, 51, l.plotWidth, juce::jmax (0, l.plotHeight - 36)).toFloat(),
                                lf->palette.isDark, 0.7f);

    // Spans the plot and not the single bar, so equal heights have equal colours across the three
    // bands.
    g.setGradientFill (juce::ColourGradient (lf->colour (0), 3.0f, (float) (41 + (int) (0.1f * (float) l.plotHeight)),
                                             barBottomColour, 3.0f, (float) l.baseline, false));
    // Drawn before the handles, which overlap the bars' edges and must stay on top.
    for (const auto& bar : l.bars)
        g.fillRect (DisplayGrid::insideDevicePixels (*this, g, bar));

    g.setColour (lf->colour (4));
    for (int i = 0; i < noHandle; ++i)
    {
        const auto& r = l.handles[(size_t) i];
        // Keeps the hit test in step with what is on screen; without it the handles could not be
        // grabbed.
        setHandleBounds (i, r);
        g.fillRect (r);
        g.drawRect (r, 2);
    }
}
