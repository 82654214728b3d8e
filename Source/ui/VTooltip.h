#pragma once

#include <JuceHeader.h>
#include <functional>

class VSlider;
class ChoiceSlider;
class CurveControl;
class MainDynamicKnob;

/** Writes a value read-out into the caption of the knob under the mouse: the
    handle's value over an effect knob, the chosen value over a choice knob, the
    nearest handle's value over a range knob's ring, the curve over a knob's curve
    control; the caption's name comes back once the mouse has left. Hovering a knob
    puts back the read-outs of the other kind (effect knobs against range knobs);
    a curve read-out goes back when another curve or no knob is hovered. No bubble
    of its own. Polls every 50 ms whether hover texts are on or not. Message thread only. */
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
    /** The owner of a curve control as the caption it writes into. */
    static void restoreCaptionOfParent (CurveControl* curve);
    /** Puts back the effect and choice knobs' captions, and the curve's when it sits on an effect knob. */
    void restoreEffectKnobs();
    /** Puts back the range knob's name, and the curve's when it sits on a range knob. */
    void restoreRangeKnob();
    void showCurve (CurveControl* hovered);

    ComponentUnderMouseSource componentUnderMouse;
    // Safe: a view or panel may be destroyed while its knob is remembered.
    juce::Component::SafePointer<VSlider> knob;
    juce::Component::SafePointer<ChoiceSlider> choiceKnob;
    juce::Component::SafePointer<MainDynamicKnob> rangeKnob;
    juce::Component::SafePointer<CurveControl> curve;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VTooltip)
};
