/*
 * Turns a press and its release into separate actions and hides the button between them, with no
 * handler calling the juce::ToggleButton base.
 */
#include "GlobalRandomButton.h"
#include "../buttons/ButtonDrawing.h"

GlobalRandomButton::GlobalRandomButton()
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void GlobalRandomButton::mouseDown (const juce::MouseEvent& e)
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());

    // JUCE's own press and click are skipped: the press itself is the action.
    if (e.mods.isRightButtonDown())
    {
        // Without an onRightClick a right press runs nothing; it does not fall back to onClick.
        if (onRightClick)
            onRightClick();
    }
    else if (onClick)
    {
        onClick();
    }

    setVisible (false);
}

void GlobalRandomButton::mouseUp (const juce::MouseEvent&)
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());

    if (onRelease)
        onRelease();

    // Runs even when onRelease is empty, or the button would stay hidden.
    setVisible (true);
}

void GlobalRandomButton::paintButton (juce::Graphics& g, bool, bool)
{
    if (auto* lf = ButtonDrawing::findLookAndFeel (*this))
        lf->drawRandomIcon (g, getLocalBounds().toFloat());
}
