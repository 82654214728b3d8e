#pragma once

#include "PluginTooltip.h"
#include "kelo/CustomState.h"
#include <JuceHeader.h>

/** The small switch beside a footer control that makes the processor take the
    control's value from its range, moved by the global amount (key 1), instead
    of its fixed value (key 0). A press flips the key. */
class MacroSwitch : public juce::Button,
                    public PluginTooltipClient,
                    public kelo::CustomState::Listener
{
public:
    /** Listens to the key; a missing key leaves the switch off (message thread). */
    MacroSwitch (kelo::CustomState& state, const juce::String& key);
    /** Leaves every key's list (message thread). */
    ~MacroSwitch() override;

    /** 1 while the range is in use, else 0 (message thread). */
    int getSwitchState() const noexcept { return state; }

    /** Flips the key (message thread). */
    void mouseDown (const juce::MouseEvent&) override;
    /** A round toggle, the smaller one in the light theme (message thread). */
    void paintButton (juce::Graphics&, bool isMouseOver, bool isButtonDown) override;
    /** "Dynamic: ON" or "Dynamic: OFF" (message thread). */
    juce::String getTooltip() override;

    /** The key changed; carried to the message thread (any thread). */
    void customStateChanged (const juce::String& id, const juce::var& value) override;

private:
    void show (const juce::var& value);

    int state = 0;
    kelo::CustomState& customState;
    const juce::String key;
    const juce::Component::SafePointer<MacroSwitch> self { this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MacroSwitch)
};

/** The switch of the global mix ("DryWetMacro"). */
class DryWetMacroBtn : public MacroSwitch
{
public:
    /** Bound to "DryWetMacro" (message thread). */
    explicit DryWetMacroBtn (kelo::CustomState& state);
};

/** The switch of the global output ("OutMacro"). */
class OutputMacroBtn : public MacroSwitch
{
public:
    /** Bound to "OutMacro" (message thread). */
    explicit OutputMacroBtn (kelo::CustomState& state);
};
