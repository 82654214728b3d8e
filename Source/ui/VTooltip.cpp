/*
 * Polls for the component under the mouse and writes its read-out into the caption of the knob
 * concerned. The last hovered component of each kind is remembered in a safe pointer, so a later
 * poll can give its caption back even though no exit event is used. Each poll handles one kind of
 * component and returns; if none matches, everything remembered is put back.
 */
#include "VTooltip.h"
#include "ChoiceSlider.h"
#include "CurveControl.h"
#include "MainDynamicKnob.h"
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

namespace vTooltip
{
// What each kind of knob shows again once the mouse has left it.
static void putBack (VSlider& k)            { k.updateCaption (0); }
static void putBack (ChoiceSlider& k)       { k.showValue (false); }
static void putBack (MainDynamicKnob& k)    { k.setLabelText (0); }

/** Remembers the hovered knob of a kind, putting back the one remembered before. */
template <typename Knob>
void remember (juce::Component::SafePointer<Knob>& remembered, Knob* hovered)
{
    // Staying on the same knob changes nothing here, so its name is not written between two
    // read-outs. Moving from knob A to B puts A back before B is stored.
    if (hovered == remembered.getComponent())
        return;
    if (remembered != nullptr)
        putBack (*remembered);
    remembered = hovered;
}

template <typename Knob>
void forget (juce::Component::SafePointer<Knob>& remembered)
{
    if (remembered != nullptr)
        putBack (*remembered);
    remembered = nullptr;
}
} // namespace vTooltip

void VTooltip::restoreCaptionOfParent (CurveControl* c)
{
    // The safe pointer passed in turns null once its curve control is destroyed. A parent of
    // neither knob kind is left alone.
    if (c == nullptr)
        return;
    if (auto* owner = dynamic_cast<VSlider*> (c->getParentComponent()))
        vTooltip::putBack (*owner);
    else if (auto* rangeOwner = dynamic_cast<MainDynamicKnob*> (c->getParentComponent()))
        vTooltip::putBack (*rangeOwner);
}

void VTooltip::restoreEffectKnobs()
{
    vTooltip::forget (knob);
    vTooltip::forget (choiceKnob);
    // The curve is let go only when it sits on an effect knob; one on a range knob keeps its
    // read-out and stays remembered.
    if (curve != nullptr && dynamic_cast<VSlider*> (curve->getParentComponent()) != nullptr)
    {
        restoreCaptionOfParent (curve);
        curve = nullptr;
    }
}

void VTooltip::restoreRangeKnob()
{
    vTooltip::forget (rangeKnob);
    if (curve != nullptr && dynamic_cast<MainDynamicKnob*> (curve->getParentComponent()) != nullptr)
    {
        restoreCaptionOfParent (curve);
        curve = nullptr;
    }
}

void VTooltip::showCurve (CurveControl* hovered)
{
    if (hovered != curve.getComponent())
    {
        restoreCaptionOfParent (curve);
        curve = hovered;
    }

    // The text is written on every poll, even for an unchanged curve control, so the caption
    // follows the curve while it is edited.
    auto* owner = hovered->getParentComponent();
    if (auto* effectOwner = dynamic_cast<VSlider*> (owner))
        effectOwner->captionLabel.setText (hovered->getText(), juce::dontSendNotification);
    else if (auto* rangeOwner = dynamic_cast<MainDynamicKnob*> (owner))
        rangeOwner->getLabel().setText (hovered->getText(), juce::dontSendNotification);
}

void VTooltip::timerCallback()
{
    // With no component under the mouse this may be null; every cast below then fails and control
    // reaches the final clean-up.
    auto* under = componentUnderMouse ? componentUnderMouse() : PluginTooltip::findComponentUnderMainMouse();

    // The cast also matches classes derived from VSlider, so the warp and pitch knobs need no
    // branch of their own.
    if (auto* hovered = dynamic_cast<VSlider*> (under))
    {
        restoreRangeKnob();
        vTooltip::remember (knob, hovered);
        // The recording knob's "REC" lives in its second label, which the read-out leaves alone.
        hovered->captionLabel.setText (hovered->getValueText(), juce::dontSendNotification);
        return;
    }

    if (auto* hoveredChoice = dynamic_cast<ChoiceSlider*> (under))
    {
        restoreRangeKnob();
        vTooltip::remember (choiceKnob, hoveredChoice);
        hoveredChoice->showValue (true);
        return;
    }

    if (auto* hoveredRange = dynamic_cast<MainDynamicKnob*> (under))
    {
        restoreEffectKnobs();
        vTooltip::remember (rangeKnob, hoveredRange);
        hoveredRange->getLabel().setText (hoveredRange->getValueText(), juce::dontSendNotification);
        return;
    }

    if (auto* hoveredCurve = dynamic_cast<CurveControl*> (under))
    {
        showCurve (hoveredCurve);
        return;
    }

    // The two calls also release a curve on either knob kind, so the last two lines only matter
    // for one whose parent is neither.
    restoreEffectKnobs();
    restoreRangeKnob();
    restoreCaptionOfParent (curve);
    curve = nullptr;
}
