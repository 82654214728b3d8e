#pragma once

#include "../PluginTooltip.h"
#include "kelo/CustomState.h"
#include <JuceHeader.h>
#include <functional>

/** A round on/off switch bound to one custom-state key. It toggles on the
    press (no button click follows) and writes 1 or 0 as an int; a change of
    the key from anywhere moves the circle. A value other than 0 shows it on. */
class GenericCircleButton : public juce::Button,
                            public PluginTooltipClient,
                            public kelo::CustomState::Listener
{
public:
    /** Listens to the key and starts from its value, off when it does not exist (message thread). */
    GenericCircleButton (kelo::CustomState& state, const juce::String& key);
    /** Leaves every key (message thread). */
    ~GenericCircleButton() override;

    /** Flips the value and writes it to the key (message thread). */
    void toggle();
    /** The value shown: the key's value as an int (message thread). */
    int getValue() const noexcept { return value; }

    /** Toggles on the press of any mouse button (message thread). */
    void mouseDown (const juce::MouseEvent&) override;
    /** Ignored, so no click follows the press (message thread). */
    void mouseUp (const juce::MouseEvent&) override {}
    /** The circle toggle, on while the value is not 0 (message thread). */
    void paintButton (juce::Graphics&, bool, bool) override;
    /** "ON" or "OFF"; empty for any other value or with the no-tooltip flag (message thread). */
    juce::String getTooltip() override;
    /** Takes the new value; a write from another thread is carried to the message thread (any thread). */
    void customStateChanged (const juce::String& id, const juce::var& value) override;

    /** Set by an owner that wants no hover text. */
    bool noTooltip = false;

protected:
    kelo::CustomState& customState;
    const juce::String key;

private:
    void showValue (const juce::var& newValue);

    int value = 0;
    const juce::Component::SafePointer<GenericCircleButton> self { this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GenericCircleButton)
};

/** The "Save As Default" switch: a 500 ms timer puts "MakeDefault" back to
    false once it was set, then calls onReset (the panel closes with it). */
class GenericCircleButtonWTimer : public GenericCircleButton,
                                  public juce::Timer
{
public:
    using GenericCircleButton::GenericCircleButton;
    /** Stops the timer before the button goes (message thread). */
    ~GenericCircleButtonWTimer() override { stopTimer(); }

    /** Called after the key was put back to false. */
    std::function<void()> onReset;

    /** Puts a set key back to false (message thread). */
    void timerCallback() override;
};
