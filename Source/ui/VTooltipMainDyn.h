#pragma once

#include <JuceHeader.h>
#include <functional>

class MainDynamicKnob;
class CurveControl;

/** Turns the label of the range knob under the mouse into a read-out: the
    value of the nearest handle over the ring, the curve over the centre, the
    idle name again once the mouse has left. Polls every 50 ms, whether hover
    texts are on or not. Curve controls of effect knobs are left to those knobs.
    Message thread only. */
class VTooltipMainDyn : public juce::Timer
{
public:
    /** Finds the component under the mouse; tests put their own in. */
    using ComponentUnderMouseSource = std::function<juce::Component*()>;

    /** Starts polling (message thread). */
    VTooltipMainDyn();
    ~VTooltipMainDyn() override;

    /** Replaces the finder of the component under the mouse; an empty function
        restores juce::Desktop's main mouse source (message thread). */
    void setComponentUnderMouseSource (ComponentUnderMouseSource source);

    /** One poll (message thread). */
    void timerCallback() override;

private:
    static void restoreName (MainDynamicKnob* knob);

    ComponentUnderMouseSource componentUnderMouse;
    // Safe: a panel may be destroyed while its knob is remembered.
    juce::Component::SafePointer<MainDynamicKnob> knob;
    juce::Component::SafePointer<CurveControl> curve;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VTooltipMainDyn)
};
