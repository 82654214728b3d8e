#pragma once

#include "VSlider.h"

/** The Warp effect's stretch knob: its caption blinks "REC" in the second label
    while the processor reports the stretch stuck, and the down-arrow key held
    during a drag or a wheel turn carries its static value onto the
    pitch-compensation knob. */
class VSliderWithCustomState : public VSlider,
                               private juce::Timer
{
public:
    /** A bipolar VSlider on baseId whose second label reads "REC"; polls "isStuck" every 100 ms (message thread). */
    VSliderWithCustomState (Vandrel& processor, const juce::String& baseId, const juce::String& label);
    ~VSliderWithCustomState() override;

    /** The knob's drag, then the down-arrow link (message thread). */
    void mouseDrag (const juce::MouseEvent&) override;
    /** The knob's wheel step, then the down-arrow link (message thread). */
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

    /** One poll of "isStuck" (message thread). */
    void timerCallback() override;

private:
    void followDownArrow();
};
