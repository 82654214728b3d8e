#pragma once

#include "kelo/CustomState.h"
#include <JuceHeader.h>

// The note-value cells of the Gate and Sequencer panels' 2 x 4 grids
// ("1/16" ... "8"); the label picks which corner of the grid is rounded.

/** A Gate note value: on exactly while the mouse holds it, so its parameter
    reads 1 from the press to the release, wherever the release happens. */
class SeqToggleBtn : public juce::ToggleButton,
                     public kelo::CustomState::Listener
{
public:
    /** Listens to "TriggerButton" for repaints (message thread). */
    SeqToggleBtn (kelo::CustomState& state, const juce::String& label);
    /** Leaves every key's list (message thread). */
    ~SeqToggleBtn() override;

    /** True while the mouse holds the button. */
    bool isOn = false;
    /** True while the mouse is over the button; the Gate panel reads it. */
    bool isHovered = false;
    /** Set by the Gate panel while the note value is held from elsewhere; drawn fully on. */
    bool isHeld = false;

    /** Switches on, notifying the attachment (message thread). */
    void mouseDown (const juce::MouseEvent&) override;
    /** Switches off, notifying the attachment, wherever the release is (message thread). */
    void mouseUp (const juce::MouseEvent&) override;
    /** Records the hover, then JUCE's state update (message thread). */
    void mouseEnter (const juce::MouseEvent&) override;
    /** Records the hover's end, then JUCE's state update (message thread). */
    void mouseExit (const juce::MouseEvent&) override;

    /** Repaints on the message thread (any thread). */
    void customStateChanged (const juce::String& id, const juce::var& value) override;
    /** The cell: full while held, dim while only hovered (message thread). */
    void paintButton (juce::Graphics&, bool, bool) override;

private:
    kelo::CustomState& state;
    const juce::String label;
    const juce::Component::SafePointer<SeqToggleBtn> self { this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SeqToggleBtn)
};

/** A Sequencer note value (one of a radio group); while on and the sequencer
    is armed or running it blinks between alpha 1.0 and 0.7 every 250 ms. */
class SequencerButton : public juce::ToggleButton,
                        public juce::Timer
{
public:
    /** Starts the blink timer for the button's life (message thread). */
    explicit SequencerButton (const juce::String& label);
    ~SequencerButton() override;

    /** Set by the Sequencer panel. */
    bool isRunning = false;
    bool isArmed = false;

    /** One blink step (message thread). */
    void timerCallback() override;
    /** The cell, dimmed while only hovered (message thread). */
    void paintButton (juce::Graphics&, bool, bool) override;

private:
    const juce::String label;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SequencerButton)
};
