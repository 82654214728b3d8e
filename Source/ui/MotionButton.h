#pragma once

#include "PluginTooltip.h"
#include <JuceHeader.h>

/** The small round on/off switch: the effect knobs' motion switch and the
    labelled switches of the Sequencer and Gate panels. Clicking toggles it;
    the owner binds it to what it switches. */
class MotionButton : public juce::ToggleButton
{
public:
    /** A switch named "ENABLE" (message thread). */
    MotionButton();
    /** A switch of that name (message thread). */
    explicit MotionButton (const juce::String& name);

    /** The look and feel's round toggle over the whole switch (message thread). */
    void paintButton (juce::Graphics&, bool isMouseOver, bool isButtonDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MotionButton)
};

/** A MotionButton whose hover text is its label and its state. */
class MotionButtonWithTT : public MotionButton,
                           public PluginTooltipClient
{
public:
    /** A switch named label (message thread). */
    explicit MotionButtonWithTT (const juce::String& label);

    /** label + ": ON" or label + ": OFF" (message thread). */
    juce::String getTooltip() override;

private:
    const juce::String label;
};
