#pragma once

#include "ParameterAttachment.h"

namespace kelo
{

/** A slider bound to a parameter through a polled ParameterAttachment: the
    slider takes the parameter's range, texts and default, a drag is one
    gesture (sent only once it changes something), and host changes show at the
    next poll. A slider hidden or taken out of its panel mid-drag ends the
    drag's gesture at once and ignores the rest of that drag: no release may
    reach it. Same use as juce::SliderParameterAttachment. */
class SliderParameterAttachment : private juce::Slider::Listener,
                                  private juce::ComponentListener
{
public:
    /** Binds the slider and shows the current value (message thread). */
    SliderParameterAttachment (juce::RangedAudioParameter& parameter, juce::Slider& slider,
                               juce::UndoManager* undoManager = nullptr);
    /** Leaves the slider (message thread). */
    ~SliderParameterAttachment() override;

    /** Shows the parameter's current value on the slider (message thread). */
    void sendInitialUpdate();
    /** Sets the parameter as one gesture of its own, or inside the drag's open
        one; nothing when it already holds the value (message thread). */
    void setValueAsCompleteGesture (float newDenormalisedValue);

private:
    void setValue (float newValue);
    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;
    void componentVisibilityChanged (juce::Component&) override;
    void componentParentHierarchyChanged (juce::Component&) override;
    void abandonDrag();

    juce::Slider& slider;
    ParameterAttachment attachment;
    bool ignoreCallbacks = false;
    // Between a drag abandoned mid-way and that drag's end.
    bool abandoned = false;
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
