/*
 * Keeps a two-state switch in step with one custom state key. A press writes the flipped value and
 * reads the key back, a change made elsewhere arrives through the listener, and both end in show,
 * which sets the state that painting and the tooltip read.
 */
#include "MacroSwitches.h"
#include "Source/Parameters.h"
#include "ValueTexts.h"
#include "VandrelLookAndFeel.h"
#include "kelo/MessageThreadCall.h"

MacroSwitch::MacroSwitch (kelo::CustomState& s, const juce::String& k)
    : juce::Button ({}), customState (s), key (k)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    customState.addListener (this, key);
    if (customState.hasValue (key))
        show (customState.getValue (key));
}

MacroSwitch::~MacroSwitch()
{
    customState.removeListener (this, {});
}

void MacroSwitch::show (const juce::var& value)
{
    // Presets store the key as a number; older ones may hold a bool.
    state = (int) value != 0 ? 1 : 0;
    repaint();
}

// State 0 writes 1 and state 1 writes 0. JUCE's own handler is not called, so the flip comes with
// the press, not the release.
void MacroSwitch::mouseDown (const juce::MouseEvent&)
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());
    customState.setValue (key, (state + 1) % 2, false);
    show (customState.getValue (key));
}

void MacroSwitch::customStateChanged (const juce::String&, const juce::var& value)
{
    // The value is captured by copy, since the reference may no longer be valid when the call runs
    // on the message thread.
    kelo::callOnMessageThread<MacroSwitch> (self, [value] (MacroSwitch& b) { b.show (value); });
}

juce::String MacroSwitch::getTooltip()
{
    return "Dynamic: " + ValueTexts::onOff (state == 1);
}

void MacroSwitch::paintButton (juce::Graphics& g, bool, bool)
{
    auto* lf = dynamic_cast<VandrelLookAndFeel*> (&getLookAndFeel());
    if (lf == nullptr)
        return;

    if (lf->palette.isDark)
        lf->drawRoundToggle (g, getLocalBounds(), state == 1);
    else
        lf->drawRoundToggleSmall (g, getLocalBounds().reduced (1), state == 1);
}

//==============================================================================
DryWetMacroBtn::DryWetMacroBtn (kelo::CustomState& s) : MacroSwitch (s, ParamIds::DryWetMacro) {}

OutputMacroBtn::OutputMacroBtn (kelo::CustomState& s) : MacroSwitch (s, ParamIds::OutMacro) {}
