#pragma once

#include <JuceHeader.h>

/** The Sequencer panel's play (kind 0) and stop (kind 1) buttons. They show
    the sequencer's run state (0 stopped, 1 start requested, 2 running): the
    play button blinks while a start is pending and is lit while running. */
class PlayStopButton : public juce::Button,
                       public juce::Timer
{
public:
    /** Kind 0 play, 1 stop (message thread). */
    explicit PlayStopButton (int kind);
    ~PlayStopButton() override;

    /** Takes a new run state; the same state again changes nothing (message thread). */
    void setState (int state);

    /** The run state last given (message thread). */
    int getRunState() const { return runState; }
    /** Whether a pending start currently shows its lit phase (message thread). */
    bool isBlinkOn() const { return blinkOn; }

    /** One blink step (message thread). */
    void timerCallback() override;
    /** JUCE's press, drawn pressed (message thread). */
    void mouseDown (const juce::MouseEvent&) override;
    /** JUCE's release and click, drawn released (message thread). */
    void mouseUp (const juce::MouseEvent&) override;
    /** Background, icon and side lines (message thread). */
    void paintButton (juce::Graphics&, bool, bool) override;

private:
    // A stop button has nothing to do while the sequencer is stopped.
    bool isIdle() const { return isStopButton && runState == 0; }
    void updateCursor();

    const bool isStopButton;
    int runState = 0;
    bool isPressed = false;
    bool blinkOn = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PlayStopButton)
};
