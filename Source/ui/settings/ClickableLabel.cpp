/*
 * Turns a press on a label into an action of its button, trying three routes in order: flip the
 * toggle state, call onClick, or toggle a GenericCircleButton. Only the first that applies runs.
 */
#include "ClickableLabel.h"
#include "GenericCircleButton.h"

ClickableLabel::ClickableLabel (juce::Button& rowButton) : button (rowButton)
{
    setJustificationType (juce::Justification::centredLeft);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void ClickableLabel::mouseDown (const juce::MouseEvent&)
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());

    if (button.getClickingTogglesState())
    {
        // The click reaches the button's parameter attachment like a real one.
        button.setToggleState (! button.getToggleState(), juce::sendNotificationSync);
    }
    else if (button.onClick)
    {
        // Called directly, so the button's own state and listeners are not involved.
        button.onClick();
    }
    else if (auto* circle = dynamic_cast<GenericCircleButton*> (&button))
    {
        circle->toggle();
    }
}
