#pragma once

#include "VSlider.h"

/** The Warp effect's pitch-compensation knob: the down-arrow key held during a
    drag or a wheel turn carries its static value onto the stretch knob. */
class VSliderWarpPitchCompensation : public VSlider
{
public:
    /** A VSlider on baseId (message thread). */
    VSliderWarpPitchCompensation (Vandrel& processor, const juce::String& baseId, const juce::String& label);

    /** The knob's drag, then the down-arrow link (message thread). */
    void mouseDrag (const juce::MouseEvent&) override;
    /** The knob's wheel step, then the down-arrow link (message thread). */
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

private:
    void followDownArrow();
};
