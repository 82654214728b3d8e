#pragma once

#include <JuceHeader.h>
#include <functional>

class VSlider;
class ChoiceSlider;
class CurveControl;

/** Writes a value read-out into the caption of the effect knob under the mouse:
    the handle's value over an effect knob, the chosen value over a choice knob,
    the curve over a knob's curve control; the caption's name comes back once
    the mouse has left. No bubble of its own. Polls every 50 ms whether hover
    texts are on or not. Message thread only. */
class VTooltip : public juce::Timer
{
public:
    /** Finds the component under the mouse; tests put their own in. */
    using ComponentUnderMouseSource = std::function<juce::Component*()>;

    /** Starts polling (message thread). */
    VTooltip();
    ~VTooltip() override;

    /** Replaces the finder of the component under the mouse; an empty function
        restores juce::Desktop's main mouse source (message thread). */
    void setComponentUnderMouseSource (ComponentUnderMouseSource source);

    /** One poll (message thread). */
    void timerCallback() override;

private:
    static void restoreCaptionOfParent (CurveControl* curve);

    ComponentUnderMouseSource componentUnderMouse;
    // Safe: a view may be destroyed while its knob is remembered.
    juce::Component::SafePointer<VSlider> knob;
    juce::Component::SafePointer<ChoiceSlider> choiceKnob;
    juce::Component::SafePointer<CurveControl> curve;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VTooltip)
};
