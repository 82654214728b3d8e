#pragma once

#include "kelo/CustomState.h"
#include <JuceHeader.h>
#include <functional>

/** The curve editor in the centre of the range and effect knobs: shows the
    shape f(x) = (k + 1) x / (k x + 1) that the processor gives a range, and
    edits its amount u (-0.95..0.95) in custom state base+"U" by a vertical drag;
    a double-click straightens it. */
class CurveControl : public juce::Component,
                     public kelo::CustomState::Listener
{
public:
    /** Listens to paramBase+"U" and starts from its current value (message thread). */
    CurveControl (const juce::String& paramBase, kelo::CustomState& state);
    /** Leaves every key's list (message thread). */
    ~CurveControl() override;

    /** Called after every change of the curve; the owner's indicator follows it (message thread). */
    std::function<void()> onChange;

    /** The shape's coefficient k: 0 straight, above 0 rising fast first (message thread). */
    float getCoefficient() const noexcept { return coefficient; }
    /** The amount u, -0.95..0.95 (message thread). */
    float getAmount() const noexcept { return amount; }
    /** The read-out: "+0%", "+52%", "-100%" (message thread). */
    juce::String getText() const;

    /** k of an amount u; the processor shapes its ranges with the same (any thread). */
    static float coefficientOf (float amount) noexcept;

    /** Remembers the amount the drag starts from (message thread). */
    void mouseDown (const juce::MouseEvent&) override;
    /** Upwards bends the curve up; ctrl drags four times finer (message thread). */
    void mouseDrag (const juce::MouseEvent&) override;
    /** Straightens the curve (message thread). */
    void mouseDoubleClick (const juce::MouseEvent&) override;
    /** The curve through the unit square inset by 2 pixels (message thread). */
    void paint (juce::Graphics&) override;
    /** Fits the unit square to the control (message thread). */
    void resized() override;

    /** The key changed; carried to the message thread (any thread). */
    void customStateChanged (const juce::String& id, const juce::var& value) override;

private:
    void apply (const juce::var& value);

    kelo::CustomState& state;
    const juce::String key;
    float dragStartAmount = 0.0f;
    float amount = 0.0f;
    juce::AffineTransform transform;
    float coefficient = 0.0f;
    const juce::Component::SafePointer<CurveControl> self { this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CurveControl)
};
