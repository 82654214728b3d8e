#pragma once

#include "PresetManager/PresetButtons.h"
#include "kelo/CustomState.h"
#include "Source/PluginProcessor.h"
#include <JuceHeader.h>

/** One entry of the mode selector: highlighted while hovered or while its
    mode is the current one. Message thread only. */
class ModeSelectMenuButton : public juce::ToggleButton
{
public:
    /** An entry showing name (message thread). */
    explicit ModeSelectMenuButton (const juce::String& name);

    /** The font the selector picks for its layout (message thread). */
    void setFont (const juce::Font& newFont);

    /** Highlights (message thread). */
    void mouseEnter (const juce::MouseEvent&) override;
    /** Drops the hover highlight (message thread). */
    void mouseExit (const juce::MouseEvent&) override;
    /** The look and feel's menu entry (message thread). */
    void paint (juce::Graphics&) override;

    /** Set by the selector: this entry's mode is current. */
    bool selected = false;
    bool hovered = false;
    const juce::String name;
    juce::Font font;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModeSelectMenuButton)
};

/** The menu in which the user picks the source of the global amount. A click
    on an entry writes "ROn" and closes the menu; the current mode's entry
    stays highlighted, whoever wrote "ROn".

    Threads: message thread; customStateChanged may be called on any writer's
    thread and posts its work to the message thread. */
class ModeSelector : public juce::Component,
                     public kelo::CustomState::Listener
{
public:
    /** Builds the entries in mode order; the close button takes the preset
        bar's look and feel (message thread). */
    ModeSelector (Vandrel& processor, juce::Component& presetBar);
    /** Leaves every key's list and lets go of the borrowed look and feel (message thread). */
    ~ModeSelector() override;

    /** Follows "ROn"; other keys change nothing (any thread; the work runs on the message thread). */
    void customStateChanged (const juce::String& id, const juce::var& value) override;
    /** Background and title (message thread). */
    void paint (juce::Graphics&) override;
    /** Stacks the entries in screen order (message thread). */
    void resized() override;

    /** The entry of a mode 0..5, null outside (message thread). */
    ModeSelectMenuButton* buttonForMode (int mode) noexcept;
    /** The entries in the order they are stacked on screen, top first (any thread). */
    static const std::array<int, 6>& screenOrder() noexcept;

    PresetManager::CloseButton2 closeButton;
    kelo::CustomState& customState;
    ModeSelectMenuButton macroButton { "Macro" }, sequencerButton { "Sequencer" }, followerButton { "Follower" },
                         gateButton { "Gate" }, lfoButton { "LFO" }, sidechainButton { "Sidechain" };

private:
    void showMode (const juce::var& value);

    const juce::Component::SafePointer<ModeSelector> self { this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModeSelector)
};
