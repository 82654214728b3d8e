#pragma once

#include "../MainDynamicSlider.h"
#include "../buttons/NoteValueButtons.h"
#include "../buttons/PlayStopButton.h"
#include "kelo/CustomStateToggle.h"
#include "kelo/Updaters.h"
#include "Source/PluginProcessor.h"
#include "kelo/ControlAttachments.h"
#include <JuceHeader.h>
#include <memory>

/** The Sequencer mode's panel: eight length buttons (one selected), the stop
    button, pendulum and loop switches and the range slider with the live
    sequencer value. A click on a length selects it and starts the sequencer;
    start and stop are 200 ms pulses of "RStart" and "RStop" inside a change
    gesture, so a host records them.

    Threads: message thread; customStateChanged may be called on any writer's
    thread and posts its work to the message thread. */
class SeqMode : public juce::Component,
                public kelo::CustomState::Listener
{
public:
    /** The range slider on "SeqRange", fed by the Sequencer source. */
    class SeqDynamicSlider : public MainDynamicSlider,
                             public Vandrel::GlobalSeqAmountListener
    {
    public:
        /** Registers for the Sequencer source, which calls it at once (message thread). */
        SeqDynamicSlider (Vandrel& processor, const juce::String& name);
        ~SeqDynamicSlider() override;
        /** Moves the indicator (message thread). */
        void globalSeqAmountChanged (float value) override;
    };

    /** Built by the root panel; the flag is not used (message thread). */
    SeqMode (Vandrel& processor, bool);
    /** Ends a pending pulse (parameter back to 0, gesture closed) before the members go (message thread). */
    ~SeqMode() override;

    /** Pulses "RStart" (message thread). */
    void startSequencer();
    /** Pulses "RStop" and clears every length button's blink (message thread). */
    void stopSequencer();
    /** Disarms the selected length while the sequencer is stopped; the root panel
        calls it when another mode is chosen (message thread). */
    void stopLengthBlink();

    /** "RState", "Dark" and "isStopped" (any thread; the work runs on the message thread). */
    void customStateChanged (const juce::String& id, const juce::var& value) override;
    /** Background, title, icons and divider (message thread). */
    void paint (juce::Graphics&) override;
    /** The fixed layout (message thread). */
    void resized() override;

    /** Where length button i (0..7) sits in the panel (any thread). */
    static juce::Rectangle<int> lengthButtonBounds (int index) noexcept;

    PlayStopButton startButton { 0 };
    PlayStopButton stopButton { 1 };
    juce::ToggleButton titleToggle;
    kelo::CustomState& customState;
    juce::Image background;
    juce::StringArray lengthLabels, lengthParameterIds;
    juce::OwnedArray<SequencerButton> lengthButtons;
    juce::OwnedArray<kelo::ButtonParameterAttachment> lengthAttachments;
    kelo::CustomStateToggle pendulumSwitch, loopSwitch, pendulumIconSwitch, loopIconSwitch;
    std::unique_ptr<kelo::TimerObject> startPulseTimer, stopPulseTimer, runningPollTimer;
    SeqDynamicSlider rangeSlider;
    juce::Label macroLabel;

private:
    /** One of the two pulses: its parameter and its timer. */
    struct Pulse
    {
        juce::RangedAudioParameter* parameter = nullptr;
        kelo::TimerObject* timer = nullptr;
    };

    void beginPulse (const Pulse&);
    void endPulse (const Pulse&);
    void react (const juce::String& id, const juce::var& value);
    void clearBlink();
    void onLengthClicked (int index);

    Vandrel& processor;
    Pulse startPulse, stopPulse;
    const juce::Component::SafePointer<SeqMode> self { this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SeqMode)
};
