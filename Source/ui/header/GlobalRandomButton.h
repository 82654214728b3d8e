#pragma once

#include <JuceHeader.h>
#include <functional>

/** The header's randomise button (the dice). It acts on the press itself: a
    left press runs onClick, a right press onRightClick; the release runs
    onRelease. The dice hides while it is held, for any mouse button, and
    shows again on the release. Its toggle state is never used, and its hover
    text comes from the header's own bubble (MenuBarTooltip). */
class GlobalRandomButton : public juce::ToggleButton
{
public:
    /** Empty text, three empty actions, pointing-hand cursor (message thread). */
    GlobalRandomButton();

    /** Called on every release, after any press. */
    std::function<void()> onRelease;
    /** Called on a right press, in place of onClick. */
    std::function<void()> onRightClick;

    /** Runs the press action for the button pressed, then hides the dice (message thread). */
    void mouseDown (const juce::MouseEvent&) override;
    /** Runs onRelease, then shows the dice again (message thread). */
    void mouseUp (const juce::MouseEvent&) override;
    /** Nothing changes on hover (message thread). */
    void mouseEnter (const juce::MouseEvent&) override {}
    /** Nothing changes on hover (message thread). */
    void mouseExit (const juce::MouseEvent&) override {}
    /** Ignored, so a drag cannot turn into a click (message thread). */
    void mouseDrag (const juce::MouseEvent&) override {}
    /** The dice over the whole button (message thread). */
    void paintButton (juce::Graphics&, bool, bool) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GlobalRandomButton)
};
