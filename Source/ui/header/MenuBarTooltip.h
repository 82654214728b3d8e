#pragma once

#include "../PluginTooltip.h"
#include <JuceHeader.h>

/** The header's small hover bubble: "Randomize" under the randomise button and
    "Random Lock" under the random lock, 40 pixels below the button's middle and
    kept 15 pixels inside its parent. The header owns it; the root panel adds it
    as a hidden child of its own, so it can hang below the header, and runs its
    poll timer while hover texts are on. Message thread only. */
class MenuBarTooltip : public juce::Component,
                       public juce::Timer
{
public:
    /** Watches the five header components; always on top, polls every 50 ms (message thread). */
    MenuBarTooltip (juce::Component* logoLeft, juce::Component* logoRight, juce::Component* randomButton,
                    juce::Component* randomLockToggle, juce::Component* eraseButton);
    ~MenuBarTooltip() override;

    /** Replaces the finder of the component under the mouse; an empty function
        restores the desktop's main mouse source (message thread). */
    void setComponentUnderMouseSource (PluginTooltip::ComponentUnderMouseSource source);

    /** One poll: follows the watched component under the mouse (message thread). */
    void timerCallback() override;
    /** The rounded bubble and its text (message thread). */
    void paint (juce::Graphics&) override;

    /** The text shown, empty while hidden (message thread). */
    const juce::String& getText() const noexcept { return text; }

private:
    void place();

    juce::Component* const logoLeft;
    juce::Component* const logoRight;
    juce::Component* const randomButton;
    juce::Component* const eraseButton;
    juce::Component* const randomLockToggle;
    juce::Component* hovered = nullptr;
    juce::String text;
    PluginTooltip::ComponentUnderMouseSource componentUnderMouse;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MenuBarTooltip)
};
