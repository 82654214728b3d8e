/*
 * A button whose look follows a run state pushed in through setState; its own clicks never change
 * that state here. setState also runs the blink timer and picks the cursor, and paintButton
 * combines the run state, the blink phase and the pressed flag into background and icon size.
 */
#include "PlayStopButton.h"
#include "ButtonDrawing.h"

namespace { using Icon = VandrelLookAndFeel::Icon; }

PlayStopButton::PlayStopButton (int kind)
    : juce::Button ({}), isStopButton (kind == 1)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    // Replaces the hand set above with the normal cursor on a stop button, which starts out idle.
    updateCursor();
}

PlayStopButton::~PlayStopButton()
{
    stopTimer();
}

void PlayStopButton::setState (int s)
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());
    // Keeps the blink going when the same state is given repeatedly: restarting the timer more
    // often than every 400 ms would hold the button in its lit phase.
    if (s == runState)
        return;

    runState = s;

    // Blink at 400 ms while a start waits for the next bar.
    if (! isStopButton && s == 1)
    {
        blinkOn = true;
        startTimer (400);
    }
    else
    {
        stopTimer();
    }

    updateCursor();
    repaint();
}

void PlayStopButton::updateCursor()
{
    setMouseCursor (isIdle() ? juce::MouseCursor::NormalCursor : juce::MouseCursor::PointingHandCursor);
}

void PlayStopButton::timerCallback()
{
    blinkOn = ! blinkOn;
    repaint();
}

void PlayStopButton::mouseDown (const juce::MouseEvent& e)
{
    juce::Button::mouseDown (e);
    isPressed = true;
    repaint();
}

void PlayStopButton::mouseUp (const juce::MouseEvent& e)
{
    // The base call runs the click handlers, which may delete this button, so members are touched
    // again only if the pointer still holds.
    const juce::Component::SafePointer<PlayStopButton> alive (this);
    juce::Button::mouseUp (e);
    if (alive == nullptr)
        return;

    isPressed = false;
    repaint();
}

void PlayStopButton::paintButton (juce::Graphics& g, bool, bool)
{
    auto* lf = ButtonDrawing::findLookAndFeel (*this);
    if (lf == nullptr)
        return;

    const auto w = getWidth(), h = getHeight();

    if (isStopButton || runState == 2 || (runState == 1 && blinkOn))
    {
        g.setColour (lf->colour (0));
        g.fillRect (0, 0, w, h);
    }

    // The icon shrinks by a pixel on every side while pressed, unless idle.
    auto s = 12, x = (w - 12) / 2, y = (h - 12) / 2;
    if (isPressed && ! isIdle())
    {
        // With a width of 32, x goes from 10 to 11 and the size from 12 to 10, so the icon spans
        // 11 to 21 instead of 10 to 22 and stays centred.
        s = 10;
        ++x;
        ++y;
    }

    if (isStopButton)
        ButtonDrawing::drawCentred (g, lf->getIcon (Icon::stop), juce::Rectangle<int> (x - 1, y - 2, s + 2, s + 4).toFloat());
    else
        VandrelLookAndFeel::drawTinted (g, lf->getIcon (Icon::play), juce::Rectangle<int> (x, y, s, s).toFloat(),
                                        juce::Colours::black, lf->colour (12));

    g.setColour (lf->colour (lf->palette.isDark ? 7 : 4));
    // A 4 pixel line centred on x = 2 covers 0 to 4, flush with the edge; drawn last, it lies over
    // the background.
    g.drawLine (2.0f, 0.0f, 2.0f, (float) h, 4.0f);
    g.drawLine ((float) (w - 2), 0.0f, (float) (w - 2), (float) h, 4.0f);
}
