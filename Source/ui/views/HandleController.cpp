/*
 * Links draggable handles to host parameters in both directions. Parameter changes arrive through
 * the attachments, are stored normalised and trigger a repaint; a drag sends plain values out
 * through the same attachments and does not write the stored value itself. Hit tests use the
 * bounds that the subclass recorded while painting. The dragging and abandoned flags pair each
 * begun gesture with one end, even when the release does not arrive.
 */
#include "HandleController.h"

namespace
{
// Handles are small; beyond this distance from every centre a press grabs nothing.
constexpr int grabRadius = 16;
} // namespace

HandleController::HandleController (const std::vector<juce::RangedAudioParameter*>& parameters)
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());
    const auto n = parameters.size();
    // Sized before the attachments exist, because their callbacks write to values by index.
    values.assign (n, 0.0f);
    defaults.assign (n, 0.0f);
    handleBounds.assign (n, {});
    hovered = (int) n;

    for (size_t i = 0; i < n; ++i)
    {
        auto& parameter = *parameters[i];
        // Must precede sendInitialUpdate, whose callback converts with ranges[i].
        ranges.push_back (parameter.getNormalisableRange());
        attachments.push_back (std::make_unique<kelo::ParameterAttachment> (parameter, [this, i] (float plain)
        {
            values[i] = ranges[i].convertTo0to1 (plain);
            repaint();
        }));
        attachments.back()->sendInitialUpdate();
        // JUCE reports the default already normalised, so it is stored unconverted.
        defaults[i] = parameter.getDefaultValue();
    }
}

HandleController::~HandleController()
{
    // Runs while the attachments still exist; members are destroyed after this body.
    endDrag();
}

int HandleController::nearestHandle (const std::vector<juce::Rectangle<int>>& bounds, juce::Point<int> p)
{
    const auto none = (int) bounds.size();
    auto best = none;
    auto bestDistance = std::numeric_limits<int>::max();

    for (int i = 0; i < none; ++i)
    {
        const auto& b = bounds[(size_t) i];
        if (b.isEmpty())
            continue;
        const auto dx = (double) (p.x - (b.getX() + b.getWidth() / 2));
        const auto dy = (double) (p.y - (b.getY() + b.getHeight() / 2));
        // The fraction is dropped: offsets 12 and 10 give 15.6, hence 15, which is still within
        // reach.
        const auto distance = (int) std::sqrt (dx * dx + dy * dy);
        if (distance < bestDistance)
        {
            bestDistance = distance;
            best = i;
        }
    }
    return bestDistance < grabRadius ? best : none;
}

float HandleController::dragValue (float start, int steps, float stepSize) noexcept
{
    return juce::jlimit (0.0f, 1.0f, start + (float) steps * stepSize);
}

void HandleController::mouseMove (const juce::MouseEvent& e)
{
    const auto handle = findHandleAt (e.getPosition());
    if (handle != hovered)
    {
        hovered = handle;
        repaint();
    }

    const auto wanted = cursorFor (handle);
    if (getMouseCursor() != wanted)
        setMouseCursor (wanted);
}

void HandleController::mouseExit (const juce::MouseEvent&)
{
    hovered = getNumHandles();
    repaint();
}

void HandleController::mouseDrag (const juce::MouseEvent& e)
{
    if (abandoned)
        return;

    if (! dragging)
    {
        // Uses the press position, since a fast first move may already have left the handle.
        const auto handle = findHandleAt (e.getMouseDownPosition());
        if (handle == getNumHandles())
            return;

        dragging = true;
        dragHandle = handle;
        dragStart = values[(size_t) handle];
        attachments[(size_t) handle]->beginGesture();
    }

    const auto steps = dragSteps (dragHandle, e.getDistanceFromDragStartX(), e.getDistanceFromDragStartY());
    // Works from the drag's start and total distance, so rounding does not add up: 0.9 plus 30
    // steps of 0.005 is held at 1.0.
    const auto v = dragValue (dragStart, steps, stepSize (e.mods));
    attachments[(size_t) dragHandle]->setValueAsPartOfGesture (ranges[(size_t) dragHandle].convertFrom0to1 (v));
}

void HandleController::mouseUp (const juce::MouseEvent&)
{
    // Cleared before the early return, because an abandoned drag is no longer marked as dragging.
    abandoned = false;
    if (! dragging)
        return;
    endDrag();
    repaint();
}

void HandleController::mouseDoubleClick (const juce::MouseEvent& e)
{
    const auto handle = findHandleAt (e.getPosition());
    if (handle == getNumHandles())
        return;
    const auto i = (size_t) handle;
    attachments[i]->setValueAsCompleteGesture (ranges[i].convertFrom0to1 (defaults[i]));
}

void HandleController::visibilityChanged()
{
    if (! isVisible())
        abandonDrag();
}

void HandleController::parentHierarchyChanged()
{
    abandonDrag();
}

void HandleController::abandonDrag()
{
    if (! dragging)
        return;
    endDrag();
    abandoned = true;
    repaint();
}

void HandleController::endDrag()
{
    if (! dragging)
        return;
    // Cleared first, so a nested call during endGesture finds nothing left to end.
    dragging = false;
    attachments[(size_t) dragHandle]->endGesture();
}
