/*
 * Extends VSlider with a 100 ms poll that alternates the caption and the second label while the
 * custom state says stuck, and with the down-arrow link after each drag or wheel step. Both labels
 * sit in the view, so the poll sets their visibility itself.
 */
#include "VSliderWithCustomState.h"
#include "WarpKnobLink.h"

VSliderWithCustomState::VSliderWithCustomState (Vandrel& p, const juce::String& base, const juce::String& name)
    : VSlider (p, base, name)
{
    setBipolar (true);
    recLabel.setText ("REC", juce::dontSendNotification);
    startTimer (100);
}

VSliderWithCustomState::~VSliderWithCustomState()
{
    stopTimer();
}

void VSliderWithCustomState::followDownArrow()
{
    if (getBaseId() == ParamIds::WarpStretchFree)
        WarpKnobLink::followWhileDownArrowHeld (processor.getParameterMap(), ParamIds::WarpStretchFree, ParamIds::WarpPitchCompensation);
}

void VSliderWithCustomState::mouseDrag (const juce::MouseEvent& e)
{
    VSlider::mouseDrag (e);
    followDownArrow();
}

void VSliderWithCustomState::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    VSlider::mouseWheelMove (e, wheel);
    followDownArrow();
}

void VSliderWithCustomState::timerCallback()
{
    // The labels are the view's children: a knob the view hides keeps its captions hidden too.
    const auto shown = isVisible();

    if (! (bool) customState.getValue (ParamIds::isStuck))
    {
        recLabel.setVisible (false);
        // The blink may have left the caption hidden; the base's visibility handler makes it
        // follow the knob again.
        visibilityChanged();
        repaint();
        return;
    }

    // Compares the text on show, not the knob's name: a value read-out written by VTooltip pauses
    // the blink and stays readable.
    if (captionLabel.getText() == "Speed")
    {
        // Toggled every 100 ms: a blink with a 200 ms period.
        recLabel.setVisible (shown && ! recLabel.isVisible());
        captionLabel.setVisible (false);
        repaint();
    }
    else
    {
        captionLabel.setVisible (shown);
        recLabel.setVisible (false);
    }
}
