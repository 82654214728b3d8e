#pragma once

#include "ClickableLabel.h"
#include "GenericCircleButton.h"
#include "PresetManager/PresetButtons.h"
#include "PresetManager/PresetManagerLookAndFeel.h"
#include "../PluginTooltip.h"
#include "../VandrelLookAndFeel.h"
#include "../buttons/ToggleButtons.h"
#include "kelo/CustomState.h"
#include "kelo/ControlAttachments.h"
#include <JuceHeader.h>
#include <array>
#include <memory>

class Vandrel;

/** The settings panel below the root panel's settings button (223 x 396):
    nine switches under "Settings" and three web links under "Resources".
    Each switch writes one custom-state key, "Fx on at 0%" the host parameter
    "AlwOn"; a row's text acts as its switch. A switch's bubble sits beside its
    own row, over whatever lies outside the open panel. It paints with a look
    and feel of its own, kept in the editor's theme by applyTheme. Message
    thread only. */
class SettingsWidget : public juce::Component,
                       public PaintedTextSource,
                       public kelo::TooltipScope
{
public:
    /** Builds the rows and starts in the light theme (message thread). */
    SettingsWidget (kelo::CustomState& state, Vandrel& processor);
    /** Children let go of the panel's look and feels before they go (message thread). */
    ~SettingsWidget() override;

    /** Copies the dark or light palette into both look and feels and repaints (message thread). */
    void applyTheme (bool dark);

    /** The outline, the background, the headings; row texts take the theme here (message thread). */
    void paint (juce::Graphics&) override;
    /** The fixed rows in design pixels (message thread). */
    void resized() override;
    /** Where the two headings are painted (message thread). */
    std::vector<juce::Rectangle<int>> getPaintedTextAreas() const override;

    // The rows, reachable for the root panel's help tour and for tests.
    VandrelLookAndFeel lookAndFeel;
    std::array<PresetManager::ShopButton, 3> linkButtons;
    PresetManager::PresetManagerLookAndFeel linkLookAndFeel;
    GenericCircleButton helpSwitch, safetySwitch, midiCCSwitch, midiLearnSwitch,
                        tooltipsSwitch, darkSwitch, smoothingSwitch;
    GenericCircleButtonWTimer makeDefaultSwitch;
    AlwaysOnButton alwaysOnButton;
    std::unique_ptr<kelo::ButtonParameterAttachment> alwaysOnAttachment;
    juce::OwnedArray<ClickableLabel> rowTexts;
    juce::ToggleButton quickStartCatcher;

    /** The texts of the rows, top to bottom, then the three links. */
    static const juce::StringArray& rowNames();

private:
    /** The row switches in the order of rowNames; index 1 is the always-on button. */
    std::array<juce::Button*, 9> rowButtons() noexcept;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsWidget)
};
