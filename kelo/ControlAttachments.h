#pragma once

#include "ParameterAttachment.h"

namespace kelo
{

/** A slider bound to a parameter through a polled ParameterAttachment: the
    slider takes the parameter's range, texts and default, a drag is one
    gesture, and host changes show at the next poll. Same use as
    juce::SliderParameterAttachment. */
class SliderParameterAttachment : private juce::Slider::Listener
{
public:
    /** Binds the slider and shows the current value (message thread). */
    SliderParameterAttachment (juce::RangedAudioParameter& parameter, juce::Slider& slider,
                               juce::UndoManager* undoManager = nullptr);
    /** Leaves the slider (message thread). */
    ~SliderParameterAttachment() override;

    /** Shows the parameter's current value on the slider (message thread). */
    void sendInitialUpdate();

private:
    void setValue (float newValue);
    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override { attachment.beginGesture(); }
    void sliderDragEnded (juce::Slider*) override   { attachment.endGesture(); }

    juce::Slider& slider;
    ParameterAttachment attachment;
    bool ignoreCallbacks = false;
};

/** A toggle button bound to a parameter (on from 0.5) through a polled
    ParameterAttachment; a click is one gesture. Same use as
    juce::ButtonParameterAttachment. */
class ButtonParameterAttachment : private juce::Button::Listener
{
public:
    /** Binds the button and shows the current value (message thread). */
    ButtonParameterAttachment (juce::RangedAudioParameter& parameter, juce::Button& button,
                               juce::UndoManager* undoManager = nullptr);
    /** Leaves the button (message thread). */
    ~ButtonParameterAttachment() override;

    /** Shows the parameter's current value on the button (message thread). */
    void sendInitialUpdate();

private:
    void setValue (float newValue);
    void buttonClicked (juce::Button*) override;

    juce::Button& button;
    ParameterAttachment attachment;
    bool ignoreCallbacks = false;
};

} // namespace kelo
