#include "NoteValueButtons.h"
#include "ButtonDrawing.h"
#include "kelo/MessageThreadCall.h"

SeqToggleBtn::SeqToggleBtn (kelo::CustomState& s, const juce::String& l)
    : state (s), label (l)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    state.addListener (this, "TriggerButton");
}

SeqToggleBtn::~SeqToggleBtn()
{
    state.removeListener (this, {});
}

void SeqToggleBtn::mouseDown (const juce::MouseEvent& e)
{
    isOn = true;
    juce::ToggleButton::mouseDown (e);
    setToggleState (true, juce::sendNotification);
    repaint();
}

void SeqToggleBtn::mouseUp (const juce::MouseEvent& e)
{
    const juce::Component::SafePointer<SeqToggleBtn> alive (this);
    isOn = false;
    // A release over the button toggles it off through JUCE's click; one
    // outside does not, so the state is put off explicitly as well.
    juce::ToggleButton::mouseUp (e);
    if (alive == nullptr)
        return;

    setToggleState (false, juce::sendNotification);
    repaint();
}

void SeqToggleBtn::mouseEnter (const juce::MouseEvent& e)
{
    isHovered = true;
    juce::ToggleButton::mouseEnter (e);
}

void SeqToggleBtn::mouseExit (const juce::MouseEvent& e)
{
    isHovered = false;
    juce::ToggleButton::mouseExit (e);
}

void SeqToggleBtn::customStateChanged (const juce::String&, const juce::var&)
{
    // The Gate setters write the key on the thread that moved the parameter.
    kelo::callOnMessageThread<SeqToggleBtn> (self, [] (SeqToggleBtn& b) { b.repaint(); });
}

void SeqToggleBtn::paintButton (juce::Graphics& g, bool, bool)
{
    auto* lf = ButtonDrawing::findLookAndFeel (*this);
    if (lf == nullptr)
        return;

    auto on = true;
    auto level = 1.0f;

    if (! isHeld)
    {
        const auto over = isMouseOver();
        level = (! over || getToggleState()) ? 1.0f : 0.5f;
        on = isOn || over;
    }

    lf->drawNoteValueCell (g, getLocalBounds().toFloat(), on, label, level);
}

//==============================================================================
SequencerButton::SequencerButton (const juce::String& l) : label (l)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    startTimer (250);
}

SequencerButton::~SequencerButton()
{
    stopTimer();
}

void SequencerButton::timerCallback()
{
    if (! (getToggleState() && (isRunning || isArmed)))
    {
        setAlpha (1.0f);
        return;
    }

    // Alternates between the two ends; an alpha set in between from elsewhere
    // is left alone. Components keep alpha in 8 bits, so 0.7 reads back within
    // half a step of it.
    constexpr auto halfStep = 0.5f / 255.0f;
    const auto alpha = getAlpha();
    if (alpha >= 0.9f - halfStep)
        setAlpha (0.7f);
    else if (alpha <= 0.7f + halfStep)
        setAlpha (1.0f);
}

void SequencerButton::paintButton (juce::Graphics& g, bool, bool)
{
    auto* lf = ButtonDrawing::findLookAndFeel (*this);
    if (lf == nullptr)
        return;

    const auto over = isMouseOver (false);
    const auto on = getToggleState() || over;
    const auto level = (over && ! getToggleState()) ? 0.8f : 1.0f;
    lf->drawNoteValueCell (g, getLocalBounds().toFloat(), on, label, level);
}
