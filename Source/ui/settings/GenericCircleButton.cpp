/*
 * Keeps a drawn circle and a stored key in step. Presses go through toggle and outside changes
 * through customStateChanged; both end in showValue, which takes what the state holds. The timer
 * variant polls its key and clears it.
 */
#include "GenericCircleButton.h"
#include "../VandrelLookAndFeel.h"
#include "kelo/MessageThreadCall.h"

namespace
{
/** A stored value as the switch reads it: bools and numbers convert, anything else is 0. */
int asInt (const juce::var& v)
{
    // Doubles are truncated, so 0.7 reads as 0 and shows off; a string "1" also reads as 0.
    return (v.isBool() || v.isInt() || v.isInt64() || v.isDouble()) ? (int) v : 0;
}
} // namespace

GenericCircleButton::GenericCircleButton (kelo::CustomState& state, const juce::String& k)
    : juce::Button ({}), customState (state), key (k)
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());
    setMouseCursor (juce::MouseCursor::PointingHandCursor);

    customState.addListener (this, key);
    if (customState.hasValue (key))
        value = asInt (customState.getValue (key));
}

GenericCircleButton::~GenericCircleButton()
{
    customState.removeListener (this, {});
}

void GenericCircleButton::toggle()
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());
    // Any value that shows on goes off, so every click visibly changes the circle.
    value = value != 0 ? 0 : 1;
    // Read back after the write, so the circle shows the stored value rather than the requested
    // one.
    customState.setValue (key, value, false);
    showValue (customState.getValue (key));
}

void GenericCircleButton::mouseDown (const juce::MouseEvent&)
{
    toggle();
}

void GenericCircleButton::showValue (const juce::var& newValue)
{
    value = asInt (newValue);
    repaint();
}

void GenericCircleButton::customStateChanged (const juce::String& id, const juce::var&)
{
    if (id != key)
        return;

    // The key is read when the call runs, so a delayed call shows the latest value, not an
    // outdated one.
    kelo::callOnMessageThread<GenericCircleButton> (self, [] (GenericCircleButton& b)
    {
        b.showValue (b.customState.getValue (b.key));
    });
}

void GenericCircleButton::paintButton (juce::Graphics& g, bool, bool)
{
    if (auto* lf = dynamic_cast<VandrelLookAndFeel*> (&getLookAndFeel()))
        lf->drawCircleToggle (g, getLocalBounds().toFloat(), value != 0);
}

juce::String GenericCircleButton::getTooltip()
{
    if (noTooltip)
        return {};
    return value == 0 ? "OFF" : value == 1 ? "ON" : juce::String();
}

//==============================================================================
void GenericCircleButtonWTimer::timerCallback()
{
    // Ticks with the key unset stop here, so onReset runs only after a reset.
    if (! (bool) customState.getValue (key))
        return;

    customState.setValue (key, false, false);
    if (onReset)
        onReset();
}
