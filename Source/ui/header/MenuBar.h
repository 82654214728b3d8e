#pragma once

#include "GlobalRandomButton.h"
#include "MenuBarTooltip.h"
#include "../buttons/IconButtons.h"
#include "../buttons/ResetButton.h"
#include "kelo/CustomStateToggle.h"
#include <JuceHeader.h>
#include <functional>

class Vandrel;

/** The header strip along the top of the editor (1586 x 55): the two logo
    halves switch the global bypass, the dice randomises (left press: within
    the random ranges, right press: a whole new chain behind the output fade),
    the random lock toggles "RLock" (ctrl-click: all random flags off, then on),
    and the erase button resets the plug-in after a confirming second click.
    It fills no background. Message thread only. */
class MenuBar : public juce::Component
{
public:
    /** Builds the header; hoverText is left for the root panel to add (message thread). */
    explicit MenuBar (Vandrel& processor);
    /** The members go in reverse order, hoverText first (message thread). */
    ~MenuBar() override;

    /** The short separator between the lock and the dice (message thread). */
    void paint (juce::Graphics&) override;
    /** The fixed layout in design pixels (message thread). */
    void resized() override;

    /** The whole randomise of a right press: fade out, a new chain, every effect
        in it randomised, fade in. Returns at once; the randomising follows once the
        output has faded out (message thread). */
    void randomiseEverything();

    /** Called after the erase; the root panel repaints the preset bar with it. */
    std::function<void()> onReset;

    Vandrel& processor;
    LogoButton logoLeft { 0 };
    LogoButton logoRight { 1 };
    GlobalRandomButton randomButton;
    kelo::CustomStateToggle randomLockToggle;
    ResetButton eraseButton;
    MenuBarTooltip hoverText;

private:
    void setRandomParameter (float plainValue);
    void toggleBypass();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MenuBar)
};
