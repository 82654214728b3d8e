#pragma once

#include "../PluginTooltip.h"
#include <JuceHeader.h>
#include <functional>

// The editor's on/off buttons. Each keeps JUCE's clicking-toggles-state (the
// owners bind them to parameters or custom-state keys); their hover texts end
// in "ON" or "OFF" after the toggle state at the moment they are asked.

/** A toggle with the pointing-hand cursor whose hover text is a fixed prefix
    followed by its state. */
class StateTextToggle : public juce::ToggleButton,
                        public PluginTooltipClient
{
public:
    /** Pointing-hand cursor (message thread). */
    explicit StateTextToggle (juce::String tooltipPrefix);
    /** The prefix, then "ON" or "OFF" (message thread). */
    juce::String getTooltip() override;

private:
    const juce::String prefix;
};

/** The effect views' switch that lets the wet signal ring out. */
class TailsButton : public StateTextToggle
{
public:
    /** Hover text "Tails: " and the state (message thread). */
    TailsButton() : StateTextToggle ("Tails: ") {}
    /** The tails icon, faded while off (message thread). */
    void paintButton (juce::Graphics&, bool, bool) override;
};

/** The settings menu's switch that keeps the chain running at 0 %. */
class AlwaysOnButton : public StateTextToggle
{
public:
    /** Hover text "FX state at 0%: " and the state (message thread). */
    AlwaysOnButton() : StateTextToggle ("FX state at 0%: ") {}
    /** A circle toggle (message thread). */
    void paintButton (juce::Graphics&, bool, bool) override;
};

/** The delay view's ping-pong switch. */
class PingPongButton : public StateTextToggle
{
public:
    /** Hover text "Ping-Pong: " and the state (message thread). */
    PingPongButton() : StateTextToggle ("Ping-Pong: ") {}
    /** A short divider line above the ping-pong icon, faded while off (message thread). */
    void paintButton (juce::Graphics&, bool, bool) override;
};

/** The effect views' free/synced rate switch. */
class SyncButton : public StateTextToggle
{
public:
    /** Hover text "Sync: " and the state (message thread). */
    SyncButton() : StateTextToggle ("Sync: ") {}
    /** The sync icon, faded while off (message thread). */
    void paintButton (juce::Graphics&, bool, bool) override;
};

/** A lock toggle: kind 0 the header's random lock, kind 1 the preset lock of
    the modulation mode. A ctrl-release calls onCtrlClick instead of toggling
    when it is set. */
class LockButtonMain : public juce::ToggleButton,
                       public PluginTooltipClient
{
public:
    /** Pointing-hand cursor (message thread). */
    explicit LockButtonMain (int kind);

    const int kind;
    /** Called on a release with ctrl (command) held, in place of the toggle. */
    std::function<void()> onCtrlClick;

    /** Kind 1 "Preset Lock: ON" or "...: OFF"; kind 0 the empty text: the
        header's own bubble says "Random Lock" (message thread). */
    juce::String getTooltip() override;
    /** Routes a ctrl-release to onCtrlClick (message thread). */
    void mouseUp (const juce::MouseEvent&) override;
    /** Kind 0 the random-lock picture, kind 1 the lock icon (message thread). */
    void paintButton (juce::Graphics&, bool, bool) override;
};

/** The effect card's on/off switch; a right-release solos the slot when
    onRightClick is set. */
class EnableButton : public juce::ToggleButton,
                     public PluginTooltipClient
{
public:
    /** Named "ENABLE", pointing-hand cursor (message thread). */
    EnableButton();

    /** Called on a right-button release, in place of the toggle. */
    std::function<void()> onRightClick;

    /** "Module ON/OFF" (message thread). */
    juce::String getTooltip() override { return "Module ON/OFF"; }
    /** Routes a right-release to onRightClick (message thread). */
    void mouseUp (const juce::MouseEvent&) override;
    /** A small round toggle (message thread). */
    void paintButton (juce::Graphics&, bool, bool) override;
};
