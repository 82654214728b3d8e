#pragma once

#include "../MainDynamicSlider.h"
#include "../buttons/NoteValueButtons.h"
#include "kelo/CustomStateToggle.h"
#include "Source/PluginProcessor.h"
#include "kelo/ControlAttachments.h"
#include <JuceHeader.h>

/** The Gate mode's panel: eight momentary length buttons that open the gate
    while held, pendulum and loop switches, the range slider with the live gate
    value, and a "Click + Hold" hint while the pointer rests on a length button
    and hover labels are on. The processor's Gate setters mark the held button
    through updateHeldButton, so automation moves the buttons too.

    Threads: message thread; customStateChanged may be called on any writer's
    thread and posts its work to the message thread. */
class LiveMode : public juce::Component,
                 public kelo::CustomState::Listener,
                 public Vandrel::GateButtonDisplay,
                 public juce::Timer
{
public:
    /** The range slider on "LiveRange", fed by the Gate source. */
    class LiveDynamicSlider : public MainDynamicSlider,
                              public Vandrel::GlobalLiveAmountListener
    {
    public:
        /** Registers for the Gate source, which calls it at once (message thread). */
        LiveDynamicSlider (Vandrel& processor, const juce::String& name);
        ~LiveDynamicSlider() override;
        /** Moves the indicator (message thread). */
        void globalLiveAmountChanged (float value) override;
    };

    /** Built by the root panel (message thread). */
    explicit LiveMode (Vandrel& processor);
    /** Leaves every key's list before the members go (message thread). */
    ~LiveMode() override;

    /** Marks the button of a Gate parameter that just changed, reading "TriggerButton" (message thread). */
    void updateHeldButton (int index);
    /** The same with the value the setter wrote to "TriggerButton": held marks
        only that button, released clears only its own mark (message thread). */
    void updateHeldButton (int index, bool held);
    /** The processor's Gate setters report here (message thread). */
    void gateButtonHeld (int index, bool held) override { updateHeldButton (index, held); }

    /** "Dark" (any thread; the work runs on the message thread). */
    void customStateChanged (const juce::String& id, const juce::var& value) override;
    /** The 50 ms hover poll (message thread). */
    void timerCallback() override;
    /** Background, label, title, icons, divider and hint (message thread). */
    void paint (juce::Graphics&) override;
    /** The fixed layout (message thread). */
    void resized() override;

    /** Where length button i (0..7) sits in the panel (any thread). */
    static juce::Rectangle<int> lengthButtonBounds (int index) noexcept;

    juce::ToggleButton titleToggle;
    /** Written by the root panel from "tooltipsOnOff". */
    bool showHoverHint = false;
    Vandrel& processor;
    kelo::CustomState& customState;
    juce::Image background;
    kelo::CustomStateToggle pendulumSwitch, loopSwitch, pendulumIconSwitch, loopIconSwitch;
    LiveDynamicSlider rangeSlider;
    juce::StringArray lengthLabels;
    juce::OwnedArray<SeqToggleBtn> gateButtons;
    juce::OwnedArray<kelo::ButtonParameterAttachment> gateAttachments;
    juce::StringArray gateParameterIds;
    bool anyButtonHovered = false;
    juce::Rectangle<int> hintArea;
    juce::Label macroLabel;

private:
    const juce::Component::SafePointer<LiveMode> self { this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LiveMode)
};
