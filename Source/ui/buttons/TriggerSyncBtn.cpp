/*
 * Keeps a two-state switch in step with one custom-state key: a press writes the flipped value to
 * the key, and both the press and the key's listener then read the key back and pass it to
 * showValue, which stores it and repaints.
 */
#include "TriggerSyncBtn.h"
#include "ButtonDrawing.h"
#include "kelo/MessageThreadCall.h"

TriggerSyncBtn::TriggerSyncBtn (kelo::CustomState& s)
    : juce::Button ({}), state (s)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    state.addListener (this, key);

    // Read after the listener is added, so a write landing between the two is still reported.
    if (state.hasValue (key))
        syncState = (int) state.getValue (key);
}

TriggerSyncBtn::~TriggerSyncBtn()
{
    state.removeListener (this, {});
}

juce::String TriggerSyncBtn::getTooltip()
{
    return "Sync: " + ButtonDrawing::onOff (syncState != 0);
}

void TriggerSyncBtn::mouseDown (const juce::MouseEvent&)
{
    // 0 becomes (0 + 1) % 2 = 1, and 1 becomes (1 + 1) % 2 = 0.
    syncState = (syncState + 1) % 2;
    state.setValue (key, syncState, false);
    showValue (state.getValue (key));
}

void TriggerSyncBtn::customStateChanged (const juce::String&, const juce::var&)
{
    // The key is read when the call runs, so the last of several writes wins.
    kelo::callOnMessageThread<TriggerSyncBtn> (self, [] (TriggerSyncBtn& b) { b.showValue (b.state.getValue (key)); });
}

void TriggerSyncBtn::showValue (const juce::var& value)
{
    syncState = (int) value;
    repaint();
}

void TriggerSyncBtn::paintButton (juce::Graphics& g, bool, bool)
{
    if (auto* lf = ButtonDrawing::findLookAndFeel (*this))
        lf->drawSyncIcon (g, getLocalBounds().toFloat(), syncState != 0);
}
