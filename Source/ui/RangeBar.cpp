/*
 * Draws a range as a coloured band with a triangle at its start, a cap at its end and a dot for
 * the live source value. The constructor wires the range object's callbacks, which keep the
 * readout current and tell the owner about it. Handle changes, new source values and resizes all
 * pass through updateIndicator, which stores the dot's position and repaints; paint reads that
 * stored position and the two handle values. A start above the end makes the range falling, with
 * its own colour and mirrored marks.
 */
#include "RangeBar.h"
#include "VandrelLookAndFeel.h"

namespace rangeBarShape
{
constexpr float dotDiameter = 5.5f;
constexpr float markStroke = 3.0f;
} // namespace rangeBarShape

// The footer's bar is shorter (14 pixels), so its corners and end cap are smaller.
const RangeBar::Style RangeBar::panelStyle { 6.33f, 0.25f, 2.0f, 2.0f, 4.0f, 7.75f, 12.0f, 2.0f, 4.0f, 4.0f, 8.0f, false };
const RangeBar::Style RangeBar::footerStyle { 4.33f, 0.5f, 1.5f, 1.5f, 3.5f, 7.25f, 11.0f, 3.0f, 3.0f, 3.0f, 6.0f, true };

RangeBar::RangeBar (Vandrel& p, const juce::String& base, const juce::String& n, const Style& s)
    : RangeControl (p.getParameterMap(), base, RangeGesture::Kind::bar),
      processor (p),
      state (p.getCustomState()),
      paramBase (base),
      name (n),
      style (s)
{
    jassert (range.isComplete());

    range.width = [this] { return (float) getWidth(); };
    range.onHandleChanged = [this] (int handle, float plain)
    {
        updateIndicator();
        if (handle == RangeGesture::startHandle)
        {
            readoutValue = plain;
            if (onReadoutChanged)
                onReadoutChanged();
        }
    };
    // The handle index is ignored, so a drag of either handle reaches the readout, while
    // onHandleChanged updates it for the start handle alone.
    range.onDragStep = [this] (int, float position)
    {
        readoutValue = range.range.convertFrom0to1 (position);
        if (onDrag)
            onDrag();
    };
    // Attached last, so that whatever it reports from here on finds the callbacks in place.
    range.attach();
}

RangeBar::~RangeBar()
{
    state.removeListener (this, {});
}

void RangeBar::setSourceValue (float x)
{
    // The finite test is needed because jlimit lets a NaN through: 1.3 becomes 1, NaN becomes 0.
    sourceValue = std::isfinite (x) ? juce::jlimit (0.0f, 1.0f, x) : 0.0f;
    updateIndicator();
}

void RangeBar::updateIndicator()
{
    indicatorValue = range.getIndicatorPosition (sourceValue);
    repaint();
}

//==============================================================================
void RangeBar::resized()
{
    updateIndicator();
}

//==============================================================================
void RangeBar::paint (juce::Graphics& g)
{
    auto* lf = dynamic_cast<VandrelLookAndFeel*> (&getLookAndFeel());
    if (lf == nullptr)
        return;

    // A bar 104 by 14 gives W 100, H 10, c 7 and B 8.
    const auto W = (float) juce::jmax (0, getWidth() - 4);
    const auto H = (float) juce::jmax (0, getHeight() - 4);
    const auto c = H - 3.0f;
    const auto B = juce::jmax (0.0f, H - 2.0f);
    const auto S = range.getValue (RangeGesture::startHandle);
    const auto E = range.getValue (RangeGesture::endHandle);
    const auto v = indicatorValue;
    const auto falling = S > E;

    const auto rangeColour = lf->colour (falling ? 14 : 15);
    const auto markColour = lf->palette.isDark ? juce::Colours::white : lf->colour (4);
    // The dot keeps the light theme's dark grey in both themes: it sits on the range colour.
    const auto dotColour = VandrelLookAndFeel::makeLightPalette().colours[4];

    juce::Path track;
    track.addRoundedRectangle (2.0f, 2.0f, W, H, style.cornerSize);
    g.setColour (lf->colour (17));
    g.fillPath (track);
    // Keeps the band, dot and marks inside the rounded corners.
    g.reduceClipRegion (track);

    g.setColour (rangeColour);
    // Taking the minimum and the absolute width serves both directions: with W 100, S 0.8 and E
    // 0.3 fill 50 pixels from x 30.
    g.fillRect (juce::Rectangle<float> (W * juce::jmin (S, E), 2.0f, W * std::abs (E - S), H));

    // The dot never goes behind the start: rising, its left edge stops at W * S; falling, at the
    // triangle's tip. With W 100, c 7 and S 0.8 that tip is at 74.4.
    const auto dotLeft = falling ? juce::jmin (W * S - 0.8f * c, W * v - rangeBarShape::dotDiameter * 0.5f)
                                 : juce::jmax (W * S, W * v - rangeBarShape::dotDiameter * 0.5f);
    g.setColour (dotColour);
    g.fillEllipse (dotLeft, (float) getHeight() * 0.5f - rangeBarShape::dotDiameter * 0.5f, rangeBarShape::dotDiameter, rangeBarShape::dotDiameter);

    const juce::PathStrokeType stroke (rangeBarShape::markStroke, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    const auto pi = juce::MathConstants<float>::pi;
    const auto lineTop = 3.5f, lineHeight = style.capLineBottom - 3.5f;

    if (! falling)
    {
        // The triangle points right into the range; the cap's round side faces away from it.
        const auto F = juce::jmax (style.startBaseFactor * c, W * S);
        // Between the limits capInset cancels out below and the arc is centred on W * E; on a
        // narrow bar the right-hand limit wins.
        const auto e = juce::jmin (W - style.capMaxInset, juce::jmax (style.capMinRising, W * E - style.capInset));

        juce::Path marks;
        marks.addTriangle (F, 4.0f, F, B + 2.0f, F + 0.8f * c, B / 2.0f + 3.0f);
        marks.addCentredArc (e + style.capInset, style.capCentreY, style.capRadiusX, style.capRadiusY, 0.0f, 0.0f, pi, true);
        marks.closeSubPath();
        marks.addRectangle (e - 0.5f, lineTop, 1.0f, lineHeight);

        g.setColour (markColour);
        g.strokePath (marks, stroke);
        g.fillPath (marks);
        return;
    }

    const auto e = juce::jmin (W - style.capMaxInset, juce::jmax (style.capMinFalling, W * E - style.capInset));
    const auto l = juce::jmax (style.fallingLineMin, W * E + style.capInset);

    juce::Path triangle;
    triangle.addTriangle (W * S, 4.0f, W * S - 0.8f * c, B / 2.0f + 3.0f, W * S, B + 2.0f);
    juce::Path cap;
    // Sweeping to -pi draws the left half, so the round side again faces away from the range.
    cap.addCentredArc (e + style.capRadiusX, style.capCentreY, style.capRadiusX, style.capRadiusY, 0.0f, 0.0f, -pi, true);
    cap.closeSubPath();
    cap.addRectangle (l - 0.5f, lineTop, 1.0f, lineHeight);

    // In a theme that is not dark both colours are colour 4, so the flag shows only in the dark
    // one.
    const auto fill = style.fallingFilledInMarkColour ? markColour : lf->colour (4);
    const auto outline = style.fallingFilledInMarkColour ? lf->colour (4) : markColour;
    g.setColour (fill);
    g.fillPath (triangle);
    g.fillPath (cap);
    g.setColour (outline);
    // Stroked after the fills, which would otherwise cover the inner half of the outline.
    g.strokePath (triangle, stroke);
    g.strokePath (cap, stroke);
}
