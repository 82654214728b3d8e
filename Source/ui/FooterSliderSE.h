#pragma once

#include "FooterControl.h"
#include "RangeBar.h"

/** The footer's dynamic form of the global mix or output: a range bar on
    "DryWetDyn" or "OutDyn", within which the processor moves the value with
    the global amount, and its read-out beside it in percent ("42%"). */
class FooterSliderSE : public FooterControl
{
public:
    /** labelLeft: the name left, the value right; labelRight the reverse. */
    enum LabelPosition { labelLeft = 0, labelRight = 1 };

    /** The range bar, its dot moved by the global amount. */
    class VSlider : public RangeBar,
                    public Vandrel::GlobalAmountListener
    {
    public:
        /** Binds base+"S" and base+"E" and follows the amount at once (message thread). */
        VSlider (Vandrel& processor, const juce::String& paramBase, const juce::String& name);
        /** Leaves the amount listeners (message thread). */
        ~VSlider() override;

        /** Moves the dot (message thread). */
        void globalAmountChanged (float amount) override;
    };

    /** The bar on paramBase, the name and the unit (message thread). */
    FooterSliderSE (Vandrel& processor, const juce::String& paramBase, const juce::String& name,
                    const juce::String& unit, LabelPosition position);
    ~FooterSliderSE() override;

    /** The read-out as the footer writes it: "42%", whatever the unit (message thread). */
    juce::String getValueText() const override;
    /** The range bar (message thread). */
    VSlider& getRangeBar() noexcept { return bar; }

private:
    VSlider bar;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FooterSliderSE)
};
