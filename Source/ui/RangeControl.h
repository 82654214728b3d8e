#pragma once

#include "RangeGesture.h"
#include "PluginTooltip.h"
#include "RangeHandles.h"
#include "kelo/CustomState.h"
#include <JuceHeader.h>

/** What the range knob and the range bars share as components: the range's
    two parameters and the gestures on them, fed with the component's mouse
    events. A control hidden or destroyed mid-drag closes its gesture, since no
    release will reach it. Registered for no custom-state key. */
class RangeControl : public juce::Component,
                     public BubbleObstacle,
                     public kelo::CustomState::Listener
{
public:
    /** Looks up base+"S" and base+"E"; gestures act only when both exist (message thread). */
    RangeControl (const kelo::ParameterMap& parameters, const juce::String& paramBase,
                  RangeGesture::Kind kind, float linkedStep = 0.01f);
    /** Closes a running drag's gesture (message thread). */
    ~RangeControl() override;

    /** A handle's value on the scale, 0..1 (message thread). */
    float getHandleValue (int handle) const noexcept { return range.getValue (handle); }
    /** The range's parameters; null for an id that is not registered (message thread). */
    juce::RangedAudioParameter* getParameter (int handle) const noexcept { return range.getParameter (handle); }

    // Mouse (message thread).
    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    /** Rotary controls nudge a handle; bars ignore the wheel (message thread). */
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

    /** Hiding closes a running drag's gesture (message thread). */
    void visibilityChanged() override;
    /** A move to another parent, or none, closes it too (message thread). */
    void parentHierarchyChanged() override;

    /** Registered for no key; nothing to do (any thread). */
    void customStateChanged (const juce::String&, const juce::var&) override {}

protected:
    /** The pointer moved over the control; the base remembers it (message thread). */
    virtual void pointerMoved (const RangeGesture::Event& e);

    RangeHandles range;
    RangeGesture gesture;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RangeControl)
};
