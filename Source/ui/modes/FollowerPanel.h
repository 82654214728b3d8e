#pragma once

#include "SequencerKnob.h"
#include "../MainDynamicKnob.h"
#include "Source/PluginProcessor.h"
#include "kelo/ControlAttachments.h"
#include <JuceHeader.h>
#include <functional>
#include <memory>

/** The panel of an envelope-follower mode: Detection, Attack and Release knobs,
    the range knob with the live source value, and a ring meter of the input
    level around the Detection knob. The Follower and Sidechain panels are this
    one panel with their own ids, source, meter input and title.

    Threads: message thread; customStateChanged may be called on any writer's
    thread and posts its work to the message thread. */
class FollowerPanel : public juce::Component,
                      public kelo::CustomState::Listener,
                      public juce::Timer
{
public:
    /** What differs between the two follower panels. */
    struct Setup
    {
        juce::String title, detectionId, attackId, releaseId;
        /** The input level the meter shows; read on the message thread. */
        std::function<float (const Vandrel&)> inputLevel;
    };

    /** Leaves every key's list before the members go (message thread). */
    ~FollowerPanel() override;

    /** Background and title (message thread). */
    void paint (juce::Graphics&) override;
    /** The fixed layout (message thread). */
    void resized() override;
    /** Swaps the picture on "Dark" (any thread; the work runs on the message thread). */
    void customStateChanged (const juce::String& id, const juce::var& value) override;
    /** The 40 ms meter step (message thread). */
    void timerCallback() override;

    /** One meter step towards a new level: up at once, down in at most five
        ticks of linear glide (message thread, and tests). */
    static float nextMeterValue (juce::SmoothedValue<float>& display, float level);

    juce::ToggleButton titleToggle;

protected:
    /** The range knob is made by the subclass, which knows its source (message thread). */
    FollowerPanel (Vandrel& processor, Setup setup, std::unique_ptr<MainDynamicKnob> rangeKnob);

    Vandrel& processor;

public:
    juce::SmoothedValue<float> levelDisplay;
    kelo::CustomState& customState;
    juce::Image background;
    SequencerKnob detectionKnob, attackKnob, releaseKnob;
    std::unique_ptr<kelo::SliderParameterAttachment> detectionAttachment, attackAttachment, releaseAttachment;

    /** The range knob (message thread). */
    MainDynamicKnob& getRangeKnob() noexcept { return *rangeKnob; }

private:
    void applyTheme (bool dark);

    const Setup setup;
    std::unique_ptr<MainDynamicKnob> rangeKnob;
    const juce::Component::SafePointer<FollowerPanel> self { this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FollowerPanel)
};

/** The Follower mode's panel, on the main input. */
class EVFMode : public FollowerPanel
{
public:
    /** The range knob on "EVFrange", fed by the Follower source. */
    class EVFDynamicKnob : public MainDynamicKnob,
                           public Vandrel::GlobalEVFAmountListener
    {
    public:
        /** Registers for the Follower source, which calls it at once (message thread). */
        EVFDynamicKnob (Vandrel& processor, const juce::String& name);
        ~EVFDynamicKnob() override;
        /** Moves the indicator (message thread). */
        void globalEVFAmountChanged (float value) override;
    };

    /** Built by the root panel (message thread). */
    explicit EVFMode (Vandrel& processor);
};

/** The Sidechain mode's panel, on the side-chain input. */
class SideChainMode : public FollowerPanel
{
public:
    /** The range knob on "SCrange", fed by the Sidechain source. */
    class SCDynamicKnob : public MainDynamicKnob,
                          public Vandrel::GlobalSCAmountListener
    {
    public:
        /** Registers for the Sidechain source, which calls it at once (message thread). */
        SCDynamicKnob (Vandrel& processor, const juce::String& name);
        ~SCDynamicKnob() override;
        /** Moves the indicator (message thread). */
        void globalSCAmountChanged (float value) override;
    };

    /** Built by the root panel (message thread). */
    explicit SideChainMode (Vandrel& processor);
};
