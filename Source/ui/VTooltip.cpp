#include "VTooltip.h"
#include "ChoiceSlider.h"
#include "CurveControl.h"
#include "PluginTooltip.h"
#include "VSlider.h"

VTooltip::VTooltip()
{
    startTimer (50);
}

VTooltip::~VTooltip()
{
    stopTimer();
}

void VTooltip::setComponentUnderMouseSource (ComponentUnderMouseSource source)
{
    componentUnderMouse = std::move (source);
}

void VTooltip::restoreCaptionOfParent (CurveControl* c)
{
    if (c != nullptr)
        if (auto* owner = dynamic_cast<VSlider*> (c->getParentComponent()))
            owner->updateCaption (0);
}

void VTooltip::timerCallback()
{
    auto* under = componentUnderMouse ? componentUnderMouse() : PluginTooltip::findComponentUnderMainMouse();

    if (auto* hovered = dynamic_cast<VSlider*> (under))
    {
        if (hovered != knob.getComponent())
        {
            if (knob != nullptr)
                knob->updateCaption (0);
            knob = hovered;
        }
        // The recording knob's "REC" lives in its second label, which the read-out leaves alone.
        hovered->captionLabel.setText (hovered->getValueText(), juce::dontSendNotification);
        return;
    }

    if (auto* hoveredChoice = dynamic_cast<ChoiceSlider*> (under))
    {
        if (hoveredChoice != choiceKnob.getComponent())
        {
            if (choiceKnob != nullptr)
                choiceKnob->showValue (false);
            choiceKnob = hoveredChoice;
        }
        hoveredChoice->showValue (true);
        return;
    }

    if (auto* hoveredCurve = dynamic_cast<CurveControl*> (under))
    {
        if (hoveredCurve != curve.getComponent())
        {
            restoreCaptionOfParent (curve);
            curve = hoveredCurve;
        }
        if (auto* owner = dynamic_cast<VSlider*> (hoveredCurve->getParentComponent()))
            owner->captionLabel.setText (hoveredCurve->getText(), juce::dontSendNotification);
        return;
    }

    if (knob != nullptr)
        knob->updateCaption (0);
    knob = nullptr;
    if (choiceKnob != nullptr)
        choiceKnob->showValue (false);
    choiceKnob = nullptr;
    restoreCaptionOfParent (curve);
    curve = nullptr;
}
