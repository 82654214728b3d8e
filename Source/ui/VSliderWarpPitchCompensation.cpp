/*
 * Adds the down-arrow link to VSlider's drag and wheel handling, with this knob as the source and
 * the stretch knob as the target.
 */
#include "VSliderWarpPitchCompensation.h"
#include "WarpKnobLink.h"

VSliderWarpPitchCompensation::VSliderWarpPitchCompensation (Vandrel& p, const juce::String& base, const juce::String& name)
    : VSlider (p, base, name)
{
}

void VSliderWarpPitchCompensation::followDownArrow()
{
    if (getBaseId() == ParamIds::WarpPitchCompensation)
        WarpKnobLink::followWhileDownArrowHeld (processor.getParameterMap(), ParamIds::WarpPitchCompensation, ParamIds::WarpStretchFree);
}

void VSliderWarpPitchCompensation::mouseDrag (const juce::MouseEvent& e)
{
    // The base handles the event first, so the link runs after the knob's own change.
    VSlider::mouseDrag (e);
    followDownArrow();
}

void VSliderWarpPitchCompensation::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    VSlider::mouseWheelMove (e, wheel);
    followDownArrow();
}
