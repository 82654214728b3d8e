/*
 * Supplies the building blocks that the mode panels call at two moments: binding and child setup
 * while a panel is constructed, drawing and label styling while it paints. The functions keep no
 * panel state; components, images and colours come in as arguments, and attachments go back to the
 * caller to own. When painting, the background has to be drawn first, because it would cover the
 * title and icons.
 */
#include "ModePanelParts.h"
#include "../MotionButton.h"

namespace ModePanelParts
{
void drawTitle (juce::Graphics& g, const VandrelLookAndFeel& lf, const juce::String& title, int panelWidth, float kerning)
{
    auto font = getMediumFont().withHeight ((float) titleHeight);
    // Zero counts as a real kerning value; only a negative one leaves the font untouched.
    if (kerning >= 0.0f)
        font = font.withExtraKerningFactor (kerning);
    g.setColour (lf.colour (11));
    g.setFont (font);
    g.drawText (title, juce::Rectangle<int> (0, 3, panelWidth, titleHeight), juce::Justification::centred, false);
}

void drawBackground (juce::Graphics& g, const juce::Image& background)
{
    if (background.isValid())
        g.drawImageAt (background, 0, 0);
}

std::unique_ptr<kelo::SliderParameterAttachment> attach (juce::Slider& slider, Vandrel& processor, const juce::String& id)
{
    // An unknown id stops a debug build here and yields null in a release build, so callers test
    // the result before storing it.
    auto* parameter = processor.getParameterMap().getParameter (id);
    jassert (parameter != nullptr);
    return parameter != nullptr ? std::make_unique<kelo::SliderParameterAttachment> (*parameter, slider) : nullptr;
}

std::unique_ptr<kelo::ButtonParameterAttachment> attach (juce::Button& button, Vandrel& processor, const juce::String& id)
{
    auto* parameter = processor.getParameterMap().getParameter (id);
    jassert (parameter != nullptr);
    return parameter != nullptr ? std::make_unique<kelo::ButtonParameterAttachment> (*parameter, button) : nullptr;
}

const juce::StringArray& lengthLabels()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The panels match their parameter ids to these labels by index.
    static const juce::StringArray labels { "1/16", "1/8", "1/4", "1/2", "1", "2", "4", "8" };
    return labels;
}

void addTitleToggle (juce::Component& panel, juce::ToggleButton& titleToggle)
{
    // Invisible but clickable.
    panel.addAndMakeVisible (titleToggle);
    // Alpha 0 instead of setVisible (false), since JUCE sends no mouse clicks to a hidden
    // component.
    titleToggle.setAlpha (0.0f);
}

void addPendulumAndLoop (juce::Component& panel, kelo::CustomStateToggle& pendulumSwitch, kelo::CustomStateToggle& loopSwitch,
                         kelo::CustomStateToggle& pendulumIconSwitch, kelo::CustomStateToggle& loopIconSwitch)
{
    // Plain pointers, because the panel keeps ownership of the toggles. A switch and its icon
    // overlay share the same label text.
    const std::pair<kelo::CustomStateToggle*, const char*> switches[] = {
        { &pendulumSwitch, "Pendulum" }, { &loopSwitch, "Loop" }, { &pendulumIconSwitch, "Pendulum" }, { &loopIconSwitch, "Loop" } };

    for (const auto& [toggle, label] : switches)
    {
        panel.addAndMakeVisible (*toggle);
        // Each toggle receives a button of its own, as a component can have only one parent.
        toggle->setToggleButton (std::make_unique<MotionButtonWithTT> (label));
    }

    // The icons are drawn by the panel; these lie over them, invisible, so a click on an icon switches too.
    pendulumIconSwitch.setAlpha (0.0f);
    loopIconSwitch.setAlpha (0.0f);
}

void drawPendulumAndLoop (juce::Graphics& g, VandrelLookAndFeel& lf, juce::Rectangle<float> pendulumIcon, juce::Rectangle<float> loopIcon,
                          juce::Line<float> divider, float dividerThickness)
{
    lf.drawPendulumIcon (g, pendulumIcon, 1.0f);
    lf.drawLoopIcon (g, loopIcon, 1.0f);
    g.setColour (lf.colour (lf.palette.isDark ? 6 : 11));
    g.drawLine (divider, dividerThickness);
}

void styleMacroLabel (juce::Label& label, const VandrelLookAndFeel& lf)
{
    const auto font = getMediumFont().withHeight (22.0f);
    // This runs inside paint, where a font change would request another repaint, so the font is
    // set only when it differs.
    if (label.getFont() != font)
        label.setFont (font);
    label.setColour (juce::Label::textColourId, lf.colour (4));
    label.setJustificationType (juce::Justification::centred);
}
} // namespace ModePanelParts
