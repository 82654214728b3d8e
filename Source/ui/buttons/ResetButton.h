#pragma once

#include "../PluginTooltip.h"
#include <JuceHeader.h>
#include <functional>

/** The header's erase button: the first release arms it, the next release on
    it confirms; a release anywhere else disarms it. While armed it watches the
    whole desktop's mouse releases as a global mouse listener. */
class ResetButton : public juce::Button,
                    public PluginTooltipClient
{
public:
    /** Keeps the action that a confirming release calls (message thread). */
    explicit ResetButton (std::function<void()> confirmAction);
    /** Leaves the desktop's global mouse listeners (message thread). */
    ~ResetButton() override;

    /** True from the arming release until the next release anywhere. */
    bool armed = false;

    /** "Confirm" while armed, else "Erase Chain" (message thread). */
    juce::String getTooltip() override;
    /** Arms, confirms or disarms (message thread). */
    void mouseUp (const juce::MouseEvent&) override;

    // While armed the desktop hands this button every other component's mouse
    // events too; only its own may press or hover it (message thread).
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    /** The erase icon, or the confirm icon while armed (message thread). */
    void paintButton (juce::Graphics&, bool, bool) override;

private:
    void stopWatchingDesktop();

    std::function<void()> confirmAction;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ResetButton)
};
