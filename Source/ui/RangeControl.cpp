/*
 * Passes a component's mouse events, converted to the gesture's own event form, to the one gesture
 * object that moves both handles. Presses, drags, double-clicks and wheel turns get through only
 * while both parameters exist; moves and releases always do.
 */
#include "RangeControl.h"

RangeControl::RangeControl (const kelo::ParameterMap& parameters, const juce::String& paramBase,
                            RangeGesture::Kind kind, float linkedStep)
    : range (parameters, paramBase), gesture (range, kind, linkedStep)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

RangeControl::~RangeControl()
{
    // Both members are still alive in this body, so the open gesture can still be closed through
    // the range's attachments.
    gesture.cancelDrag();
}

void RangeControl::pointerMoved (const RangeGesture::Event& e)
{
    // An override has to call this, or the wheel picks its handle from an old pointer position.
    gesture.mouseMove (e);
}

void RangeControl::mouseMove (const juce::MouseEvent& e)
{
    pointerMoved (RangeGesture::eventFrom (e));
}

void RangeControl::mouseDown (const juce::MouseEvent& e)
{
    // With only the start registered, a swap would otherwise write the end's initial 1.0 into it.
    if (range.isComplete())
        gesture.mouseDown (RangeGesture::eventFrom (e));
}

void RangeControl::mouseDrag (const juce::MouseEvent& e)
{
    if (range.isComplete())
        gesture.mouseDrag (RangeGesture::eventFrom (e));
}

void RangeControl::mouseUp (const juce::MouseEvent& e)
{
    gesture.mouseUp (RangeGesture::eventFrom (e));
}

void RangeControl::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (range.isComplete())
        gesture.mouseDoubleClick (RangeGesture::eventFrom (e));
}

void RangeControl::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (range.isComplete())
        gesture.mouseWheelMove (RangeGesture::eventFrom (e), wheel.deltaX, wheel.deltaY);
}

void RangeControl::visibilityChanged()
{
    if (! isVisible())
        gesture.cancelDrag();
}

void RangeControl::parentHierarchyChanged()
{
    gesture.cancelDrag();
}
