#pragma once

#include "FooterControl.h"
#include "kelo/ControlAttachments.h"
#include <JuceHeader.h>
#include <memory>

/** The footer's fixed form of the global mix or output: a bar slider on the
    host parameter "Mix" or "Gain" with the name and the value beside it
    ("75%", "-12dB", "-inf", "+3dB"). */
class FooterSlider : public FooterControl
{
public:
    /** labelLeft: the name left, the value right; labelRight the reverse. */
    enum LabelPosition { labelLeft = 0, labelRight = 1 };

    /** The bar: track, fill up to the value and a round thumb. */
    class CustomSlider : public juce::Slider
    {
    public:
        /** Draws the bar under the editor's look and feel, nothing under another (message thread). */
        void paint (juce::Graphics&) override;
    };

    /** Binds the slider to the parameter; the parameter outlives the footer (message thread). */
    FooterSlider (juce::RangedAudioParameter& parameter, const juce::String& name, const juce::String& unit, LabelPosition position);
    ~FooterSlider() override;

    /** The whole value and the unit; "-inf" at the bottom of a dB range (message thread). */
    juce::String getValueText() const override;
    /** The bound slider (message thread). */
    CustomSlider& getSlider() noexcept { return slider; }

private:
    CustomSlider slider;
    std::unique_ptr<kelo::SliderParameterAttachment> attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FooterSlider)
};
