#pragma once

#include "SequencerKnob.h"
#include "../ChoiceSlider.h"
#include "../MainDynamicKnob.h"
#include "../buttons/TriggerSyncBtn.h"
#include "Source/PluginProcessor.h"
#include "kelo/ControlAttachments.h"
#include <JuceHeader.h>
#include <memory>

/** The LFO mode's panel: the wave-shape choice knob, a rate knob that is free
    (Hz) or synced (note lengths) with the switch between them, the smoothing
    knob and the range knob with the live LFO value.

    Threads: message thread; customStateChanged may be called on any writer's
    thread and posts its work to the message thread. */
class LFOMode : public juce::Component,
                public kelo::CustomState::Listener
{
public:
    /** The range knob on "LFOModeAmount", fed by the LFO source. */
    class LFODynamicKnob : public MainDynamicKnob,
                           public Vandrel::GlobalLFOAmountListener
    {
    public:
        /** Registers for the LFO source, which calls it at once (message thread). */
        LFODynamicKnob (Vandrel& processor, const juce::String& name);
        ~LFODynamicKnob() override;
        /** Moves the indicator (message thread). */
        void globalLFOAmountChanged (float value) override;
    };

    /** Built by the root panel (message thread). */
    explicit LFOMode (Vandrel& processor);
    /** Leaves every key's list before the members go (message thread). */
    ~LFOMode() override;

    /** Background and title (message thread). */
    void paint (juce::Graphics&) override;
    /** The fixed layout (message thread). */
    void resized() override;
    /** "Dark" swaps the picture, "LFOModeSync" the rate knob (any thread; the work runs on the message thread). */
    void customStateChanged (const juce::String& id, const juce::var& value) override;

    /** The four wave icons of a theme, in the order of the wave choices (message thread). */
    static void makeWaveIcons (juce::OwnedArray<juce::Drawable>& icons, bool dark);

    juce::ToggleButton titleToggle;
    Vandrel& processor;
    kelo::CustomState& customState;
    juce::Image background;
    SequencerKnob freeRateKnob, syncRateKnob, smoothKnob;
    std::unique_ptr<kelo::SliderParameterAttachment> freeRateAttachment, syncRateAttachment, smoothAttachment;
    TriggerSyncBtn syncSwitch;
    LFODynamicKnob rangeKnob;
    juce::OwnedArray<juce::Drawable> waveIconsLight, waveIconsDark;
    std::unique_ptr<ChoiceSlider> waveKnob;

private:
    void react (const juce::String& id, const juce::var& value);
    void showSynced (bool synced);

    const juce::Component::SafePointer<LFOMode> self { this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LFOMode)
};
