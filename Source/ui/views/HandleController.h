#pragma once

#include "kelo/ParameterAttachment.h"
#include <JuceHeader.h>
#include <memory>
#include <vector>

/** What the compressor views' interactive displays share: handles tied to host
    parameters through kelo::ParameterAttachment, found by the nearest centre,
    dragged inside one change gesture per drag, reset by a double-click, and the
    hovered or dragged handle remembered for the header text.

    Threads: message thread only; parameter changes from other threads reach the
    values through the attachments, which deliver them here. */
class HandleController : public juce::Component
{
public:
    /** Ends the gesture of a drag that no mouse-up will finish (message thread). */
    ~HandleController() override;

    /** Hover and cursor (message thread). */
    void mouseMove (const juce::MouseEvent&) override;
    /** Clears the hover (message thread). */
    void mouseExit (const juce::MouseEvent&) override;
    /** Starts a drag on the handle under the press, then moves it (message thread). */
    void mouseDrag (const juce::MouseEvent&) override;
    /** Ends the drag's gesture (message thread). */
    void mouseUp (const juce::MouseEvent&) override;
    /** Puts the handle under the mouse back to its parameter's default (message thread). */
    void mouseDoubleClick (const juce::MouseEvent&) override;
    /** Hidden mid-drag: the drag's gesture ends, as no release may follow (message thread). */
    void visibilityChanged() override;
    /** Taken out of its card (or put into one) mid-drag: the same (message thread). */
    void parentHierarchyChanged() override;

    /** The number of handles; also the index that means no handle (message thread). */
    int getNumHandles() const noexcept { return (int) values.size(); }
    /** A handle's value, normalised 0..1 (message thread). */
    float getValue (int handle) const { return values[(size_t) handle]; }
    /** A handle's value in its parameter's units (message thread). */
    float getPlainValue (int handle) const { return ranges[(size_t) handle].convertFrom0to1 (values[(size_t) handle]); }
    /** A handle's parameter range (message thread). */
    const juce::NormalisableRange<float>& getRange (int handle) const { return ranges[(size_t) handle]; }
    /** Where a handle was drawn last; empty until the first paint (message thread). */
    juce::Rectangle<int> getHandleBounds (int handle) const { return handleBounds[(size_t) handle]; }
    /** The handle under the mouse, or getNumHandles() (message thread). */
    int getHovered() const noexcept { return hovered; }
    /** Whether a handle drag is under way (message thread). */
    bool isDragging() const noexcept { return dragging; }
    /** The handle whose value the header shows: the dragged one, else the hovered
        one, else getNumHandles() (message thread). */
    int getShownHandle() const noexcept { return dragging ? dragHandle : hovered; }

    /** The handle under a point: the lowest index among those whose last bounds'
        centre is nearest, when that whole-pixel distance is below 16; handles not
        drawn yet are never hit; bounds.size() when none is (any thread). */
    static int nearestHandle (const std::vector<juce::Rectangle<int>>& bounds, juce::Point<int> p);
    /** A dragged handle's new value: start + steps * stepSize, kept in 0..1 (any thread). */
    static float dragValue (float start, int steps, float stepSize) noexcept;

protected:
    /** Ties one handle to each parameter, in handle order; each value is set at once (message thread). */
    explicit HandleController (const std::vector<juce::RangedAudioParameter*>& parameters);

    /** Signed steps for a handle from the mouse's whole-pixel distance to the press (message thread). */
    virtual int dragSteps (int handle, int dx, int dy) const = 0;
    /** The value change per step, by the modifiers held at this event (message thread). */
    virtual float stepSize (const juce::ModifierKeys&) const = 0;
    /** The cursor over a handle, or over no handle (message thread). */
    virtual juce::MouseCursor cursorFor (int handle) const = 0;

    /** Remembers where paint put a handle, for the hit test (message thread). */
    void setHandleBounds (int handle, juce::Rectangle<int> bounds) { handleBounds[(size_t) handle] = bounds; }
    /** The handle under a point of this component (message thread). */
    int findHandleAt (juce::Point<int> p) const { return nearestHandle (handleBounds, p); }

private:
    std::vector<float> values;
    std::vector<float> defaults;
    std::vector<juce::NormalisableRange<float>> ranges;
    std::vector<std::unique_ptr<kelo::ParameterAttachment>> attachments;
    std::vector<juce::Rectangle<int>> handleBounds;
    bool dragging = false;
    // A drag ended without its release: the rest of that press moves nothing.
    bool abandoned = false;
    int dragHandle = 0;
    float dragStart = 0.0f;
    int hovered = 0;

    void endDrag();
    void abandonDrag();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HandleController)
};
