#include "ResetButton.h"
#include "ButtonDrawing.h"

ResetButton::ResetButton (std::function<void()> action)
    : juce::Button ({}), confirmAction (std::move (action))
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

ResetButton::~ResetButton()
{
    stopWatchingDesktop();
}

juce::String ResetButton::getTooltip()
{
    return armed ? "Confirm" : "Erase Chain";
}

void ResetButton::stopWatchingDesktop()
{
    juce::Desktop::getInstance().removeGlobalMouseListener (this);
}

void ResetButton::mouseDown (const juce::MouseEvent& e)
{
    if (e.eventComponent == this)
        juce::Button::mouseDown (e);
}

void ResetButton::mouseDrag (const juce::MouseEvent& e)
{
    if (e.eventComponent == this)
        juce::Button::mouseDrag (e);
}

void ResetButton::mouseEnter (const juce::MouseEvent& e)
{
    if (e.eventComponent == this)
        juce::Button::mouseEnter (e);
}

void ResetButton::mouseExit (const juce::MouseEvent& e)
{
    if (e.eventComponent == this)
        juce::Button::mouseExit (e);
}

void ResetButton::mouseUp (const juce::MouseEvent& e)
{
    const juce::Component::SafePointer<ResetButton> alive (this);
    juce::Button::mouseUp (e);
    if (alive == nullptr)
        return;

    // A release reaches this button from elsewhere only through the desktop;
    // a press that began here is delivered here wherever it ends.
    if (e.eventComponent != this)
    {
        armed = false;
        stopWatchingDesktop();
    }
    else if (armed)
    {
        armed = false;
        stopWatchingDesktop();
        if (confirmAction)
            confirmAction();
        if (alive == nullptr)
            return;
    }
    else
    {
        armed = true;
        // Registered after this release has been delivered, so that the
        // desktop does not hand this same release back as a click elsewhere.
        juce::MessageManager::callAsync ([self = juce::Component::SafePointer<ResetButton> (this)]
        {
            if (self != nullptr && self->armed)
                juce::Desktop::getInstance().addGlobalMouseListener (self.getComponent());
        });
    }

    repaint();
}

void ResetButton::paintButton (juce::Graphics& g, bool, bool)
{
    if (auto* lf = ButtonDrawing::findLookAndFeel (*this))
        lf->drawEraseIcon (g, getLocalBounds().toFloat(), armed);
}
