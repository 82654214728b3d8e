#pragma once

#include "kelo/CustomState.h"
#include "kelo/ParameterMap.h"
#include "kelo/ControlAttachments.h"
#include <JuceHeader.h>
#include <memory>

/** The plain one-value knob of an effect's parameters that the global amount
    does not move (secondary lengths, sizes): the framework's rotary slider on
    one host parameter, drawn like the effect knobs with motion off. Its name
    label shows the parameter's text while the mouse is over it or drags it. */
class VSliderStatic : public juce::Slider
{
public:
    /** Binds the host parameter paramId, which is also the component id (message thread). */
    VSliderStatic (const kelo::ParameterMap& parameters, kelo::CustomState& state,
                   const juce::String& paramId, const juce::String& label);
    ~VSliderStatic() override;

    /** Makes the knob and its name label visible children of the view (message thread). */
    void addToParent (juce::Component& parent);
    /** Places the name label in the view (message thread). */
    void setLabelBounds (juce::Rectangle<int> bounds);

    /** The parameter id (any thread). */
    const juce::String& getParamId() const noexcept { return paramId; }
    /** The display name (any thread). */
    const juce::String& getLabel() const noexcept { return label; }
    /** The label under the knob (message thread). */
    juce::Label& getNameLabel() noexcept { return nameLabel; }
    /** The bound parameter; null when the id is not registered (message thread). */
    juce::RangedAudioParameter* getParameter() const noexcept { return parameter; }

    /** Ring, value arc and marker; the name label's text and font (message thread). */
    void paint (juce::Graphics&) override;

private:
    const juce::String paramId, label;
    juce::Label nameLabel;
    juce::RangedAudioParameter* parameter = nullptr;
    std::unique_ptr<kelo::SliderParameterAttachment> attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VSliderStatic)
};
