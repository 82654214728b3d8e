#pragma once

#include "kelo/CustomState.h"
#include <JuceHeader.h>

/** Over one knob in the random lock mode: the knob's random range ("RS" to
    "RE", 0..1) as a green arc with two handles dragged up and down; alt-click
    resets it to the whole range. The knob's middle lets clicks through to the
    lock badge underneath.

    Threads: message thread, except customStateChanged (any thread). */
class RandomRangeComponent : public juce::Component,
                             public kelo::CustomState::Listener
{
public:
    /** Follows baseId + "RS" and baseId + "RE" (message thread). */
    RandomRangeComponent (kelo::CustomState& state, const juce::String& baseId);
    /** Leaves every key (message thread). */
    ~RandomRangeComponent() override;

    /** The knob's circle inside the bounds (message thread). */
    void resized() override;
    /** Only the ring takes the mouse, not the knob's middle (message thread). */
    bool hitTest (int x, int y) override;
    /** The arc and its two handles (message thread). */
    void paint (juce::Graphics&) override;
    /** Alt resets the range (message thread). */
    void mouseDown (const juce::MouseEvent&) override;
    /** Moves the nearer handle, a tenth as fast with ctrl (message thread). */
    void mouseDrag (const juce::MouseEvent&) override;
    /** Ends the drag (message thread). */
    void mouseUp (const juce::MouseEvent&) override;
    /** Takes a limit's new value; from another thread the work is posted (any thread). */
    void customStateChanged (const juce::String& id, const juce::var& value) override;

    /** The screen angle of value v on the circle, from the positive x axis, y down (any thread). */
    static float handleAngle (float v) noexcept;
    /** The point of value v's handle (message thread). */
    juce::Point<float> handlePoint (float v) const noexcept;

    /** The limits shown (message thread). */
    float getLower() const noexcept { return lower; }
    float getUpper() const noexcept { return upper; }

    const juce::String lowerId, upperId;
    static constexpr float minimumGap = 0.05f;

private:
    kelo::CustomState& customState;
    float lower = 0.0f, upper = 1.0f;
    juce::Rectangle<float> knobArea;
    float radius = 0.0f;
    bool dragging = false, dragsUpper = false, fineDrag = false;
    float dragStartValue = 0.0f, dragStartY = 0.0f;

    const juce::Component::SafePointer<RandomRangeComponent> self { this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RandomRangeComponent)
};
