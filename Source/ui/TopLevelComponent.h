#pragma once

#include "FooterSlider.h"
#include "FooterSliderSE.h"
#include "HelpOverlay.h"
#include "MacroSwitches.h"
#include "MainSlider.h"
#include "VTooltip.h"
#include "PluginTooltip.h"
#include "buttons/IconButtons.h"
#include "PresetManager/PresetBar.h"
#include "cards/EffectCard.h"
#include "cards/LockOverlay.h"
#include "header/BypassOverlay.h"
#include "header/MenuBar.h"
#include "settings/SettingsWidget.h"
#include "modes/FollowerPanel.h"
#include "modes/LFOMode.h"
#include "modes/LiveMode.h"
#include "modes/ModeSelector.h"
#include "modes/SeqMode.h"
#include "views/EffectView.h"
#include "kelo/CustomState.h"
#include "kelo/CustomStateToggle.h"
#include "kelo/ParameterMap.h"
#include <JuceHeader.h>

class Vandrel;

/** The editor's root panel: builds every panel once, places it at fixed
    coordinates of the 1586 x 1020 design (the editor scales the whole panel
    with one transform), paints the background, and follows six custom-state
    keys: "Proc" (which view sits in which card), "ROn" (which mode panel
    shows), "Dark" (theme pictures), "DryWetMacro" and "OutMacro" (which footer
    slider shows) and "tooltipsOnOff" (hover texts). It is also the
    drag-and-drop container of the effect cards.

    Threads: message thread, except customStateChanged, which any writer's
    thread may call and which carries its work to the message thread. */
class TopLevelComponent : public juce::Component,
                          public kelo::CustomState::Listener,
                          public juce::DragAndDropContainer,
                          private juce::ComponentListener
{
public:
    /** Builds every panel and shows the stored state (message thread). */
    explicit TopLevelComponent (Vandrel& processor);
    /** Leaves every key before any panel goes (message thread). */
    ~TopLevelComponent() override;

    /** Hides the settings menu on a press outside it, on this panel or any child (message thread). */
    void mouseDown (const juce::MouseEvent&) override;
    /** Background, footer logo, the mode area's "Macro" title and the resize icon (message thread). */
    void paint (juce::Graphics&) override;
    /** Nothing is painted over the children (message thread). */
    void paintOverChildren (juce::Graphics&) override {}
    /** Applies the fixed layout in design pixels (message thread). */
    void resized() override;

    /** Reacts to the six keys; called on another thread, the reaction is posted
        to the message thread and runs with the value current then (any thread). */
    void customStateChanged (const juce::String& id, const juce::var& value) override;

    /** Shows the macro knob of the current theme in Macro mode, at the amount
        the visible knob showed (message thread). */
    void updateMainKnob();

    /** The view of effect id (0..27), made on first use and kept for the panel's life (message thread). */
    EffectView& view (int id);

    //==============================================================================
    // The panels, reachable for the processor (the Gate panel) and for tests.
    Vandrel& processorRef;
    const kelo::ParameterMap& parameters;
    kelo::CustomState& customState;
    const int numCards = 7;
    const int cardsInTopRow = 3;

    juce::Image background;
    MainSlider macroKnobLight, macroKnobDark;
    FooterSlider mixSlider;
    FooterSliderSE mixRangeSlider;
    FooterSlider outSlider;
    FooterSliderSE outRangeSlider;
    DryWetMacroBtn mixMacroButton;
    OutputMacroBtn outMacroButton;
    SeqMode sequencerPanel;
    std::unique_ptr<juce::Drawable> footerArt;
    // Index = effect id; null until view() first makes it.
    juce::OwnedArray<EffectView> views;
    juce::OwnedArray<EffectCard> cards;
    MenuBar menuBar;
    LockOverlay lockOverlay { customState, cards };
    BypassOverlay bypassOverlay;
    HelpOverlay helpOverlay { customState };
    PluginTooltip tooltip;
    EVFMode followerPanel;
    SideChainMode sidechainPanel;
    LiveMode gatePanel;
    PresetManager::PresetManager presetBar;
    PresetManager::PresetBrowserLink& presetBrowser { *presetBar.presetWindow };
    PresetManager::IconMenuButton2 modeMenuButton;
    ModeSelector modeSelector;
    SettingsBtn settingsButton;
    SettingsWidget settingsMenu;
    LFOMode lfoPanel;
    juce::ToggleButton modeTitleStrip;
    VTooltip effectTooltip;
    kelo::CustomStateToggle modeLockToggle;

    /** The five mode panels in the order of the modes 1..5 (message thread). */
    std::array<juce::Component*, 5> modePanels() noexcept
    {
        return { &sequencerPanel, &followerPanel, &gatePanel, &lfoPanel, &sidechainPanel };
    }

private:
    void react (const juce::String& id, const juce::var& value);
    void showChain (const juce::var& value);
    void showMode (const juce::var& value);
    void applyTheme (bool dark);
    void registerAndApply (const juce::String& id);
    void placeBrowser();
    /** The browser is laid out when it first shows: its lists fill as they get their size (message thread). */
    void componentVisibilityChanged (juce::Component&) override;

    // Made here on the message thread: copies of it may be taken on any thread.
    const juce::Component::SafePointer<TopLevelComponent> self { this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TopLevelComponent)
};
