/*
 * Edits one random range as two limits on a ring. A drag turns vertical movement into a new limit
 * and writes it to customState; the shown limits change only when the listener callback reads the
 * state back. The arc, the handles and the choice of the nearer handle share one mapping from
 * value to angle, so its constants must stay common to all three.
 */
#include "RandomRangeComponent.h"
#include "kelo/MessageThreadCall.h"

namespace
{
// The sweep plus twice the offset makes a full turn, leaving a small gap centred at the bottom.
// Values run clockwise from just left of the gap, and 0.5 is at the top.
constexpr float sweep = 6.0946903f, startOffset = 0.09424758f;
const juce::Colour rangeGreen (0xff9ef664);
}

RandomRangeComponent::RandomRangeComponent (kelo::CustomState& state, const juce::String& baseId)
    : lowerId (baseId + "RS"), upperId (baseId + "RE"), customState (state)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    for (const auto& id : { lowerId, upperId })
    {
        customState.addListener (this, id);
        // Loads the stored limit through the same path as later changes.
        customStateChanged (id, customState.getValue (id));
    }
}

RandomRangeComponent::~RandomRangeComponent()
{
    customState.removeListener (this, {});
}

float RandomRangeComponent::handleAngle (float v) noexcept
{
    // With y pointing down, a quarter turn from the x axis is the bottom of the circle.
    return v * sweep + juce::MathConstants<float>::halfPi + startOffset;
}

juce::Point<float> RandomRangeComponent::handlePoint (float v) const noexcept
{
    const auto a = handleAngle (v);
    return knobArea.getCentre() + juce::Point<float> (radius * std::cos (a), radius * std::sin (a));
}

void RandomRangeComponent::resized()
{
    // Both insets come from the width. At 60 by 60 the inset is 5, the circle's area 50 wide and
    // the radius 25.
    const auto w = getWidth(), h = getHeight(), i = w / 12;
    knobArea = juce::Rectangle<int> (i, i, juce::jmax (0, w - 2 * i), juce::jmax (0, h - 2 * i)).toFloat();
    radius = knobArea.getWidth() / 2.0f;
}

bool RandomRangeComponent::hitTest (int x, int y)
{
    const auto a = knobArea.toNearestInt();
    // A 50-pixel circle area leaves a 20-pixel square in the middle that lets clicks through. At
    // 30 pixels or less the square is empty and the whole component takes the mouse.
    const juce::Rectangle<int> inner (a.getX() + 15, a.getY() + 15, juce::jmax (0, a.getWidth() - 30), juce::jmax (0, a.getHeight() - 30));
    return ! inner.contains (x, y);
}

void RandomRangeComponent::paint (juce::Graphics& g)
{
    const auto c = knobArea.getCentre();
    juce::Path arc;
    // Path arcs measure clockwise from the top, so the half turn moves the origin to the bottom.
    // The handles are built at the top and rotated by the same amount.
    arc.addCentredArc (c.x, c.y, radius, radius, juce::MathConstants<float>::pi,
                       lower * sweep + startOffset, upper * sweep + startOffset, true);
    g.setColour (rangeGreen);
    g.strokePath (arc, juce::PathStrokeType (6.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    for (auto v : { lower, upper })
    {
        juce::Path handle;
        handle.addRectangle (c.x - 2.55f, c.y - radius - 4.25f, 5.1f, 8.5f);
        handle.applyTransform (juce::AffineTransform::rotation (v * sweep + juce::MathConstants<float>::pi + startOffset, c.x, c.y));
        g.setColour (juce::Colours::lightgrey.darker (0.15f));
        g.fillPath (handle);
        g.setColour (juce::Colours::black);
        g.strokePath (handle, juce::PathStrokeType (1.75f, juce::PathStrokeType::beveled, juce::PathStrokeType::butt));
    }
}

void RandomRangeComponent::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isAltDown())
    {
        customState.setValue (lowerId, 0.0);
        customState.setValue (upperId, 1.0);
    }
}

void RandomRangeComponent::mouseDrag (const juce::MouseEvent& e)
{
    const auto ctrl = e.mods.isCommandDown();
    const auto y = e.position.y;

    if (! dragging)
    {
        // The handle is chosen once per drag, by where the press was and not where the mouse is
        // now. At equal distance the lower one is taken.
        const auto down = e.mouseDownPosition;
        dragsUpper = down.getDistanceFrom (handlePoint (upper)) < down.getDistanceFrom (handlePoint (lower));
        dragging = true;
        dragStartValue = dragsUpper ? upper : lower;
        dragStartY = down.y;
        fineDrag = ctrl;
    }
    else if (ctrl != fineDrag)
    {
        // Switching speed mid-drag continues from where the handle is, without a jump.
        fineDrag = ctrl;
        dragStartValue = dragsUpper ? upper : lower;
        dragStartY = y;
    }

    // Moving up raises the value by 0.004 a pixel, or 0.0004 in fine mode: 100 pixels give 0.4 or
    // 0.04.
    auto value = dragStartValue + (dragStartY - y) * (fineDrag ? 0.04f : 0.4f) * 0.01f;
    // The handles cannot cross: with the lower limit at 0.3, the upper one stops at 0.35.
    const auto lo = dragsUpper ? lower + minimumGap : 0.0f;
    const auto hi = dragsUpper ? 1.0f : upper - minimumGap;
    if (value < lo)
        value = lo;
    else if (value > hi)
        value = hi;

    customState.setValue (dragsUpper ? upperId : lowerId, (double) value);
}

void RandomRangeComponent::mouseUp (const juce::MouseEvent&)
{
    dragging = false;
}

void RandomRangeComponent::customStateChanged (const juce::String& id, const juce::var&)
{
    kelo::callOnMessageThread<RandomRangeComponent> (self, [id] (RandomRangeComponent& range)
    {
        const auto v = (float) (double) range.customState.getValue (id);
        if (id == range.lowerId)
            range.lower = v;
        else
            range.upper = v;
        range.repaint();
    });
}
