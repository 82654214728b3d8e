#include "RangeGesture.h"
#include "Source/RangeDefaults.h"

namespace
{
// A plain vertical drag crosses the whole scale in 250 pixels; with ctrl in 2500.
constexpr float coarsePerPixel = 0.01f * 0.4f;
constexpr float finePerPixel = 0.01f * 0.04f;
// The end's share of a shift drag's first event, without the fine factor.
constexpr float linkedEndPerPixel = 0.01f;

float perPixel (bool fine) noexcept { return fine ? finePerPixel : coarsePerPixel; }
} // namespace

RangeGesture::RangeGesture (Target& t, Kind k, float step)
    : target (t), kind (k), linkedStep (step)
{
}

float RangeGesture::clampPosition (float v) noexcept
{
    return v >= 0.0f ? (v <= 1.0f ? v : 1.0f) : 0.0f;
}

float RangeGesture::resetValueOf (const juce::String& key, const juce::RangedAudioParameter& parameter)
{
    return RangeDefaults::find (key).value_or (parameter.convertFrom0to1 (parameter.getDefaultValue()));
}

juce::Point<float> RangeGesture::arcPoint (juce::Point<float> centre, float radius, float position) noexcept
{
    // Angles grow clockwise on screen (y points down); a quarter turn starts at the bottom.
    const auto theta = position * arcSweep + juce::MathConstants<float>::halfPi + arcGapHalf;
    return centre + juce::Point<float> (std::cos (theta), std::sin (theta)) * radius;
}

RangeGesture::Event RangeGesture::eventFrom (const juce::MouseEvent& e)
{
    Event event;
    event.position = e.position;
    event.rightButton = e.mods.isRightButtonDown();
    event.shift = e.mods.isShiftDown();
    event.ctrl = e.mods.isCtrlDown();
    event.alt = e.mods.isAltDown();
    event.time = e.eventTime;
    return event;
}

//==============================================================================
int RangeGesture::nearestHandle (juce::Point<float> point)
{
    float distance[2];
    for (int handle : { startHandle, endHandle })
        distance[handle] = kind == Kind::rotary
                             ? point.getDistanceFrom (target.getHandlePoint (handle))
                             : std::abs (point.x - target.getWidth() * target.getPosition (handle));

    const auto nearest = distance[endHandle] < distance[startHandle] ? endHandle : startHandle;
    hoverDistance = distance[nearest];
    return nearest;
}

int RangeGesture::readoutHandle()
{
    if (dragging)
        return dragHandle;
    if (const auto single = target.getStaticHandle(); single >= 0)
        return single;
    return nearestHandle (lastMousePosition);
}

void RangeGesture::writeComplete (int handle, float position)
{
    target.beginGesture (handle);
    target.writePosition (handle, clampPosition (position));
    target.endGesture (handle);
}

void RangeGesture::writeCompleteParameter (int handle, float value)
{
    target.beginGesture (handle);
    target.writeParameterValue (handle, clampPosition (value));
    target.endGesture (handle);
}

//==============================================================================
void RangeGesture::mouseMove (const Event& e)
{
    lastMousePosition = e.position;
}

void RangeGesture::mouseDown (const Event& e)
{
    // A press during a running drag (a second button) must not move its anchor
    // or write around its gesture.
    if (dragging)
        return;
    abandoned = false;
    pressPoint = e.position;

    // A single static value has no pair to swap or spread.
    if (target.getStaticHandle() >= 0)
        return;

    if (e.rightButton)
    {
        const auto oldStart = target.getPosition (startHandle);
        writeComplete (startHandle, target.getPosition (endHandle));
        writeComplete (endHandle, oldStart);
    }
    else if (e.alt)
    {
        writeCompleteParameter (startHandle, 0.0f);
        writeCompleteParameter (endHandle, 1.0f);
    }
}

void RangeGesture::mouseDrag (const Event& e)
{
    if (e.rightButton || abandoned)
        return;

    if (! dragging)
    {
        const auto single = target.getStaticHandle();

        if (kind == Kind::rotary && single < 0 && e.shift)
        {
            stepLinked (e);
            return;
        }

        dragHandle = single >= 0 ? single : nearestHandle (kind == Kind::rotary ? pressPoint : e.position);
        dragging = true;
        anchorValue = target.getPosition (dragHandle);
        anchorY = pressPoint.y;
        fine = e.ctrl;
        target.beginGesture (dragHandle);
    }

    stepDrag (e);
}

float RangeGesture::barPosition (float x) const
{
    // The bar's 2-pixel margins are not part of the scale; a bar too narrow to
    // have a scale only tells left from right.
    const auto length = target.getWidth() - 4.0f;
    if (! (length > 0.0f))
        return x > 0.0f ? 1.0f : 0.0f;
    return clampPosition (x / length);
}

void RangeGesture::stepDrag (const Event& e)
{
    float position;

    if (kind == Kind::bar)
    {
        position = barPosition (e.position.x);
    }
    else
    {
        // Pressing or releasing ctrl starts the drag afresh from where the
        // handle is, so the speed changes without a jump.
        if (e.ctrl != fine)
        {
            fine = e.ctrl;
            anchorValue = target.getPosition (dragHandle);
            anchorY = e.position.y;
        }

        position = clampPosition (anchorValue + (anchorY - e.position.y) * perPixel (fine));
        position = clampPosition (target.snapPosition (dragHandle, position, e.ctrl));
    }

    target.dragStepped (dragHandle, position);
    target.writePosition (dragHandle, position);
}

void RangeGesture::stepLinked (const Event& e)
{
    const auto rise = pressPoint.y - e.position.y;
    const auto snapped = [this, &e] (int handle, float p) { return clampPosition (target.snapPosition (handle, clampPosition (p), e.ctrl)); };

    if (! linked)
    {
        linked = true;
        fine = e.ctrl;
        anchorValue = target.getPosition (startHandle);
        anchorY = pressPoint.y;

        const auto start = snapped (startHandle, anchorValue + rise * perPixel (fine));
        writeComplete (startHandle, start);
        const auto end = snapped (endHandle, target.getPosition (endHandle) + rise * linkedEndPerPixel);
        writeComplete (endHandle, end);
        linkedOffset = end - start;
        return;
    }

    // Each event adds the whole distance from the press point again, so the
    // pair keeps moving while the pointer is held off it; when one handle
    // stops at an end of the scale the other keeps the offset.
    const auto start = snapped (startHandle, target.getPosition (startHandle) + rise * linkedStep);
    writeComplete (startHandle, start);
    const auto end = snapped (endHandle, start + linkedOffset);
    writeComplete (endHandle, end);

    if (linkedOffset > 0.0f && start > end - linkedOffset)
        writeComplete (startHandle, snapped (startHandle, end - linkedOffset));
    else if (linkedOffset < 0.0f && -linkedOffset > start)
        writeComplete (startHandle, snapped (startHandle, -linkedOffset));
}

void RangeGesture::mouseUp (const Event&)
{
    cancelDrag();
    abandoned = false;
}

void RangeGesture::cancelDrag()
{
    if (dragging)
        target.endGesture (dragHandle);
    dragging = false;
    linked = false;
    abandoned = true;
}

void RangeGesture::mouseDoubleClick (const Event& e)
{
    if (e.rightButton || dragging)
        return;

    const auto single = target.getStaticHandle();
    const auto handle = single >= 0 ? single : nearestHandle (e.position);
    writeComplete (handle, target.getResetPosition (handle));
}

void RangeGesture::mouseWheelMove (const Event& e, float deltaX, float deltaY)
{
    if (kind != Kind::rotary || e.time == lastWheelTime)
        return;
    lastWheelTime = e.time;

    // Turning the wheel upwards lowers the value; a sideways swipe counts when it is the larger.
    const auto delta = std::abs (deltaX) > std::abs (deltaY) ? deltaX : -deltaY;
    if (delta == 0.0f || ! std::isfinite (delta))
        return;

    const auto handle = readoutHandle();
    const auto value = clampPosition (target.getParameterValue (handle) + delta);

    // During a drag the handle's gesture is already open: one more inside it
    // would nest gestures on the same parameter.
    if (dragging && handle == dragHandle)
        target.writeParameterValue (handle, value);
    else
        writeCompleteParameter (handle, value);
}
