#pragma once

#include "../VandrelLookAndFeel.h"
#include "kelo/CustomStateToggle.h"
#include "Source/PluginProcessor.h"
#include "kelo/ControlAttachments.h"
#include <JuceHeader.h>
#include <memory>

/** What the five mode panels share: their title, their pictures, their
    parameter bindings and the pendulum and loop switches of the two
    note-value panels. Message thread only. */
namespace ModePanelParts
{
/** The height of every mode panel's title strip. */
constexpr int titleHeight = 27;

/** The panel's title centred in the strip at its top, palette colour 11;
    kerning < 0 keeps the font's own (message thread). */
void drawTitle (juce::Graphics&, const VandrelLookAndFeel&, const juce::String& title, int panelWidth, float kerning = -1.0f);

/** The picture of a theme, drawn unscaled at the panel's origin when valid (message thread). */
void drawBackground (juce::Graphics&, const juce::Image& background);

/** Binds a slider to a host parameter; null when the id is not registered (message thread). */
std::unique_ptr<kelo::SliderParameterAttachment> attach (juce::Slider&, Vandrel&, const juce::String& id);
/** Binds a button to a host parameter; null when the id is not registered (message thread). */
std::unique_ptr<kelo::ButtonParameterAttachment> attach (juce::Button&, Vandrel&, const juce::String& id);

/** The note lengths of the length-button grids, shortest first. */
const juce::StringArray& lengthLabels();

/** The transparent strip over the title that opens the mode selector (message thread). */
void addTitleToggle (juce::Component& panel, juce::ToggleButton& titleToggle);

/** Gives the visible switches and the transparent ones over the icons their
    buttons and makes all four children of the panel (message thread). */
void addPendulumAndLoop (juce::Component& panel, kelo::CustomStateToggle& pendulumSwitch, kelo::CustomStateToggle& loopSwitch,
                         kelo::CustomStateToggle& pendulumIconSwitch, kelo::CustomStateToggle& loopIconSwitch);

/** The two icons under the transparent switches and the divider between the
    visible ones: palette colour 6 in the dark theme, 11 in the light (message thread). */
void drawPendulumAndLoop (juce::Graphics&, VandrelLookAndFeel&, juce::Rectangle<float> pendulumIcon, juce::Rectangle<float> loopIcon,
                          juce::Line<float> divider, float dividerThickness);

/** The label above the range slider, restyled on every paint (message thread). */
void styleMacroLabel (juce::Label&, const VandrelLookAndFeel&);
} // namespace ModePanelParts
