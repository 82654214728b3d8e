#pragma once

#include "../PluginTooltip.h"
#include <JuceHeader.h>
#include <functional>

// The editor's plain icon buttons: each draws one picture of the look and feel
// and keeps JUCE's click, except where a press must act at once.

/** The root panel's settings button: acts on the press of any mouse button. */
class SettingsBtn : public juce::Button,
                    public PluginTooltipClient
{
public:
    /** Pointing-hand cursor (message thread). */
    SettingsBtn();

    /** Called on a press; no click follows the release. */
    std::function<void()> onPress;

    /** "Settings" (message thread). */
    juce::String getTooltip() override { return "Settings"; }
    /** Calls onPress, skipping JUCE's press (message thread). */
    void mouseDown (const juce::MouseEvent&) override;
    /** Ignored, so a drag cannot turn into a click (message thread). */
    void mouseDrag (const juce::MouseEvent&) override {}
    /** The settings icon, half-faded in the light theme unless hovered (message thread). */
    void paintButton (juce::Graphics&, bool, bool) override;
};

/** The effect card's button that opens its single-effect presets. */
class PresetButton : public juce::Button,
                     public PluginTooltipClient
{
public:
    /** Named "PRESET", pointing-hand cursor (message thread). */
    PresetButton();
    /** "Module Presets" (message thread). */
    juce::String getTooltip() override { return "Module Presets"; }
    /** The preset icon (message thread). */
    void paintButton (juce::Graphics&, bool, bool) override;
};

/** The effect card's move handle; the card reads its mouse events. */
class DragButton : public juce::Button,
                   public PluginTooltipClient
{
public:
    /** Named "DRAG", pointing-hand cursor (message thread). */
    DragButton();
    /** "Move Module" (message thread). */
    juce::String getTooltip() override { return "Move Module"; }
    /** The move icon (message thread). */
    void paintButton (juce::Graphics&, bool, bool) override;
};

/** The effect card's randomise button: left press randomises in ranges
    (onClick), right press fully (onRightClick), both at once on the press. */
class RandomButton : public juce::Button,
                     public PluginTooltipClient
{
public:
    /** Named "RANDOM", pointing-hand cursor (message thread). */
    RandomButton();

    /** Called on a right press. */
    std::function<void()> onRightClick;

    /** "Randomize" (message thread). */
    juce::String getTooltip() override { return "Randomize"; }
    /** Calls onRightClick or onClick, skipping JUCE's press (message thread). */
    void mouseDown (const juce::MouseEvent&) override;
    /** Ignored, so a drag cannot turn into a click (message thread). */
    void mouseDrag (const juce::MouseEvent&) override {}
    /** The randomise icon (message thread). */
    void paintButton (juce::Graphics&, bool, bool) override;
};

/** One half of the header's logo (kind 0 left, 1 right); a click toggles bypass. */
class LogoButton : public juce::Button,
                   public PluginTooltipClient
{
public:
    /** Pointing-hand cursor (message thread). */
    explicit LogoButton (int kind);

    const int kind;

    /** "Bypass" (message thread). */
    juce::String getTooltip() override { return "Bypass"; }
    /** The logo half, brighter while hovered (message thread). */
    void paintButton (juce::Graphics&, bool, bool) override;
};

/** A page arrow of the help tour. */
class LeftRightButton : public juce::Button
{
public:
    /** Pointing-hand cursor (message thread). */
    explicit LeftRightButton (bool isLeft);

    const bool isLeft;

    /** The arrow, never dimmed (message thread). */
    void paintButton (juce::Graphics&, bool, bool) override;
};
