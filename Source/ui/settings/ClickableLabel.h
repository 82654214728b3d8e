#pragma once

#include <JuceHeader.h>

/** A settings row's text: a press on it acts as a click on the row's button,
    so the whole row is the switch (or the link). */
class ClickableLabel : public juce::Label
{
public:
    /** Tied to the row's button, which outlives it (message thread). */
    explicit ClickableLabel (juce::Button& rowButton);

    /** Passes the press on to the row's button (message thread). */
    void mouseDown (const juce::MouseEvent&) override;

private:
    juce::Button& button;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ClickableLabel)
};
