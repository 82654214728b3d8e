#pragma once

#include <JuceHeader.h>

/** The mouse handling every range control shares: the rotary range knob and
    effect knobs, and the horizontal range bars. It holds the drag state and
    decides which handle moves where; the control only tells it its geometry and
    how a handle's position maps onto its parameter (the Target below), and
    forwards its mouse events.

    Positions are the control's own 0..1 scale ("knob side"); a control whose
    knob runs against its parameter mirrors in its Target. Every position is
    held in 0..1 before it is written, and each drag opens exactly one change
    gesture on its handle's parameter and closes it on release. */
class RangeGesture
{
public:
    /** Rotary: nearest handle by point distance, vertical relative drag, shift
        moves both handles, wheel. Bar: nearest handle by x, the handle jumps to
        the pointer, no shift drag and no wheel. */
    enum class Kind { rotary, bar };

    static constexpr int startHandle = 0;
    static constexpr int endHandle = 1;

    /** Every rotary scale sweeps about 353 degrees, leaving a small gap centred on the bottom (radians). */
    static constexpr float arcSweep = 6.163805f;
    static constexpr float arcGapHalf = 0.059690237f;

    /** One mouse event as the gestures need it; eventFrom() builds it from JUCE's. */
    struct Event
    {
        juce::Point<float> position;
        bool rightButton = false;
        bool shift = false, ctrl = false, alt = false;
        juce::Time time;
    };

    /** What a control offers the gestures. Handles are 0 (start), 1 (end) and,
        for a control with a single static value, the index it names. */
    class Target
    {
    public:
        virtual ~Target() = default;

        /** The handle's position on the control's scale, 0..1 (message thread). */
        virtual float getPosition (int handle) const = 0;
        /** Writes a position, inside the gesture the caller has begun (message thread). */
        virtual void writePosition (int handle, float position) = 0;
        /** Opens a change gesture on the handle's parameter (message thread). */
        virtual void beginGesture (int handle) = 0;
        /** Closes the change gesture on the handle's parameter (message thread). */
        virtual void endGesture (int handle) = 0;
        /** The position a double-click returns the handle to (message thread). */
        virtual float getResetPosition (int handle) const = 0;

        /** Where a rotary control draws the handle, in its own pixels (message thread). */
        virtual juce::Point<float> getHandlePoint (int /*handle*/) const { return {}; }
        /** A bar control's width in pixels (message thread). */
        virtual float getWidth() const { return 0.0f; }

        /** The handle's parameter as 0..1 of its own range; the wheel and the
            full-range press work on it. Same as the position unless the knob
            is mirrored (message thread). */
        virtual float getParameterValue (int handle) const { return getPosition (handle); }
        /** Writes 0..1 of the parameter's own range, inside a begun gesture (message thread). */
        virtual void writeParameterValue (int handle, float value) { writePosition (handle, value); }

        /** A drag's position before it is written, for controls that snap to steps
            while ctrl is held (message thread). */
        virtual float snapPosition (int /*handle*/, float position, bool /*ctrl*/) const { return position; }
        /** Told of every plain drag step just before its write (message thread). */
        virtual void dragStepped (int /*handle*/, float /*position*/) {}
        /** The index of the one handle shown while the control has a single value,
            or -1 while it shows a range (message thread). */
        virtual int getStaticHandle() const { return -1; }
    };

    /** linkedStep: how far per pixel a shift drag moves the pair on each event after the first (message thread). */
    RangeGesture (Target& target, Kind kind, float linkedStep = 0.01f);

    /** The handle nearest to a point, start on a tie; also sets the hover distance (message thread). */
    int nearestHandle (juce::Point<float> point);
    /** The handle a read-out shows: the dragged one, the static one, else the nearest to the pointer (message thread). */
    int readoutHandle();

    /** Right button swaps the handles, alt sets the full range (message thread). */
    void mouseDown (const Event& e);
    /** Starts, steps or continues the drag (message thread). */
    void mouseDrag (const Event& e);
    /** Ends the drag's gesture (message thread). */
    void mouseUp (const Event& e);
    /** Closes a running drag's gesture without a release, for a control hidden,
        taken out of its panel or destroyed mid-drag: a host must never be left
        with a gesture open. The rest of that press moves nothing (message thread). */
    void cancelDrag();
    /** Returns the nearest handle to its reset position (message thread). */
    void mouseDoubleClick (const Event& e);
    /** Nudges the handle under the pointer; rotary controls only (message thread). */
    void mouseWheelMove (const Event& e, float deltaX, float deltaY);
    /** Remembers the pointer for the wheel and the read-outs (message thread). */
    void mouseMove (const Event& e);

    /** True between the first drag event and the release of a plain drag (message thread). */
    bool isDragging() const noexcept { return dragging; }
    /** The handle being dragged; meaningful while dragging (message thread). */
    int getDragHandle() const noexcept { return dragHandle; }
    /** True while a shift drag moves both handles (message thread). */
    bool isLinked() const noexcept { return linked; }
    /** The last pointer position seen by mouseMove (message thread). */
    juce::Point<float> getLastMousePosition() const noexcept { return lastMousePosition; }
    /** The distance to the nearest handle at the last nearest-handle test; 100 until the first (message thread). */
    float getHoverDistance() const noexcept { return hoverDistance; }

    /** Where a rotary control draws a position on its circle: 0 just left of the
        bottom, clockwise through the top (0.5) to 1 just right of it (any thread). */
    static juce::Point<float> arcPoint (juce::Point<float> centre, float radius, float position) noexcept;
    /** The event's position, buttons, modifier keys and time stamp (message thread). */
    static Event eventFrom (const juce::MouseEvent& e);
    /** A handle's reset value in plain units: the key's entry of RangeDefaults, else the parameter's default (any thread). */
    static float resetValueOf (const juce::String& key, const juce::RangedAudioParameter& parameter);
    /** v held in 0..1; NaN gives 0, so nothing outside the scale reaches a parameter (any thread). */
    static float clampPosition (float v) noexcept;

private:
    void writeComplete (int handle, float position);
    void writeCompleteParameter (int handle, float value);
    void stepDrag (const Event& e);
    void stepLinked (const Event& e);
    float barPosition (float x) const;

    Target& target;
    const Kind kind;
    const float linkedStep;

    juce::Point<float> pressPoint, lastMousePosition;
    bool dragging = false, fine = false, linked = false;
    // Set by cancelDrag: the press's remaining drag events are ignored until the next press.
    bool abandoned = false;
    int dragHandle = startHandle;
    float anchorValue = 0.0f, anchorY = 0.0f;
    float linkedOffset = 0.0f;
    float hoverDistance = 100.0f;
    juce::Time lastWheelTime;
};
