/*
 * Polls the component under the mouse and writes live text into the label of the knob concerned,
 * which is the hovered knob itself or the parent of a hovered curve control. The last knob and
 * curve are remembered between ticks, so that a label gets its idle text back once the mouse moves
 * on.
 */
#include "VTooltipMainDyn.h"
#include "CurveControl.h"
#include "MainDynamicKnob.h"
#include "PluginTooltip.h"

VTooltipMainDyn::VTooltipMainDyn()
{
    startTimer (50);
}

VTooltipMainDyn::~VTooltipMainDyn()
{
    stopTimer();
}

void VTooltipMainDyn::setComponentUnderMouseSource (ComponentUnderMouseSource source)
{
    componentUnderMouse = std::move (source);
}

void VTooltipMainDyn::restoreName (MainDynamicKnob* k)
{
    if (k != nullptr)
        k->setLabelText (0);
}

void VTooltipMainDyn::timerCallback()
{
    auto* under = componentUnderMouse ? componentUnderMouse() : PluginTooltip::findComponentUnderMainMouse();

    if (auto* hovered = dynamic_cast<MainDynamicKnob*> (under))
    {
        if (hovered != knob.getComponent())
        {
            restoreName (knob);
            knob = hovered;
        }
        // Written on each tick, not only on a change of knob, so the read-out follows a value that
        // moves under a resting mouse.
        hovered->getLabel().setText (hovered->getValueText(), juce::dontSendNotification);
        return;
    }

    if (auto* hoveredCurve = dynamic_cast<CurveControl*> (under))
    {
        if (hoveredCurve != curve.getComponent())
        {
            if (curve != nullptr)
                restoreName (dynamic_cast<MainDynamicKnob*> (curve->getParentComponent()));
            curve = hoveredCurve;
        }
        if (auto* owner = dynamic_cast<MainDynamicKnob*> (hoveredCurve->getParentComponent()))
            owner->getLabel().setText (hoveredCurve->getText(), juce::dontSendNotification);
        return;
    }

    restoreName (knob);
    knob = nullptr;
    if (curve != nullptr)
        restoreName (dynamic_cast<MainDynamicKnob*> (curve->getParentComponent()));
    curve = nullptr;
}
