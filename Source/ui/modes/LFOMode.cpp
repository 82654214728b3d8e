/*
 * Builds the LFO panel, in which two rate knobs share one place and the "LFOModeSync" key decides
 * which is seen. The constructor adds and attaches the knobs first, then listens to two
 * custom-state keys and runs react once for each, so the starting state and later changes take the
 * same path. Changes from other threads are passed to the message thread before they touch a
 * component.
 */
#include "LFOMode.h"
#include "ModePanelParts.h"
#include "../EditorResources.h"
#include "../ValueTexts.h"
#include "kelo/MessageThreadCall.h"

namespace
{
// The order of the "LFO Wave" choices.
const char* const waveIconFiles[] = { "lfo-wave-sine.svg", "lfo-wave-triangle.svg", "lfo-wave-saw.svg", "lfo-wave-random.svg" };

// The icons are drawn in the light theme's ink; the dark theme's are white.
constexpr const char* lightInk = "#333333";
constexpr const char* darkInk = "#ffffff";

void addKnob (juce::Component& panel, SequencerKnob& knob, const juce::String& label, bool visible)
{
    knob.nameLabel.setText (label, juce::dontSendNotification);
    if (visible)
        panel.addAndMakeVisible (knob);
    else
        panel.addChildComponent (knob);
    // The label is shown even when its knob is not; for the synced rate knob, showSynced settles
    // this before the constructor ends.
    panel.addAndMakeVisible (knob.nameLabel);
}
} // namespace

void LFOMode::makeWaveIcons (juce::OwnedArray<juce::Drawable>& icons, bool dark)
{
    // Keeps a repeated call at four icons instead of eight. The old drawables are deleted here, so
    // nothing may still be using them.
    icons.clear();
    for (const auto* file : waveIconFiles)
    {
        auto svg = EditorResources::getSvgText (file);
        // The ink is swapped in the text before parsing, and only the exact spelling "#333333" is
        // found: a colour written as "#333" would stay dark.
        if (dark)
            svg = svg.replace (lightInk, darkInk);
        auto xml = juce::parseXML (svg);
        std::unique_ptr<juce::Drawable> icon = xml != nullptr ? juce::Drawable::createFromSVG (*xml) : nullptr;
        // The choice knob draws one picture per choice: an empty one stands in for a missing file.
        icons.add (icon != nullptr ? icon.release() : new juce::DrawableComposite());
    }
}

LFOMode::LFOMode (Vandrel& p)
    : processor (p),
      customState (p.getCustomState()),
      freeRateKnob (customState),
      syncRateKnob (customState),
      smoothKnob (customState),
      syncSwitch (customState),
      rangeKnob (p, "LFOModeRange")
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());

    makeWaveIcons (waveIconsLight, false);
    makeWaveIcons (waveIconsDark, true);
    // Without this parameter waveKnob stays null, which resized has to allow for.
    if (auto* wave = p.getParameterMap().getParameter ("LFOModeWave"))
    {
        // The knob is given the addresses of both icon arrays. It is declared after them in the
        // class, so it is destroyed before they are.
        waveKnob = std::make_unique<ChoiceSlider> (*wave, "Wave", &waveIconsLight, &waveIconsDark);
        addAndMakeVisible (*waveKnob);
        addAndMakeVisible (waveKnob->nameLabel);
        waveKnob->largeLabel = true;
    }

    addKnob (*this, freeRateKnob, "Rate", true);
    freeRateKnob.valueToText = [] (double v) { return ValueTexts::lfoFreeRate (v); };
    freeRateAttachment = ModePanelParts::attach (freeRateKnob, processor, "LFOModeLength");

    addKnob (*this, syncRateKnob, "Rate", false);
    syncRateKnob.valueToText = [] (double v) { return ValueTexts::lfoNoteLength (v); };
    syncRateAttachment = ModePanelParts::attach (syncRateKnob, processor, "LFOModeLengthSync");

    addKnob (*this, smoothKnob, "Smooth", true);
    smoothKnob.valueToText = [] (double v) { return ValueTexts::truncatedInteger (v); };
    smoothAttachment = ModePanelParts::attach (smoothKnob, processor, "LFOModeSmooth");

    // Added after the rate labels because it lies within their area and has to be in front of them
    // to be seen and clicked.
    addAndMakeVisible (syncSwitch);
    addAndMakeVisible (rangeKnob);

    // Runs after the knobs are added, since addKnob would make a label visible again that
    // showSynced had hidden. Listening before reading means a change in between is not missed.
    for (const auto* id : { "Dark", "LFOModeSync" })
    {
        customState.addListener (this, id);
        react (id, customState.getValue (id));
    }

    rangeKnob.addToParent (*this);
    rangeKnob.getLabel().setJustificationType (juce::Justification::centred);
    ModePanelParts::addTitleToggle (*this, titleToggle);
}

LFOMode::~LFOMode()
{
    customState.removeListener (this, {});
    // The attachments go before the knobs: a drag cut short is closed while they listen.
    for (auto* knob : { &freeRateKnob, &syncRateKnob, &smoothKnob })
        knob->endDrag();
}

// The lambda keeps its own copy of id, because the reference may no longer be valid when a posted
// call runs.
void LFOMode::customStateChanged (const juce::String& id, const juce::var&)
{
    if (id != "Dark" && id != "LFOModeSync")
        return;
    // Posted from another thread, the reaction reads the value current when it runs.
    kelo::callOnMessageThread<LFOMode> (self, [id] (LFOMode& panel) { panel.react (id, panel.customState.getValue (id)); });
}

void LFOMode::react (const juce::String& id, const juce::var& value)
{
    if (id == "Dark")
    {
        background = EditorResources::getModePanelBackground ("lfo", (bool) value);
        repaint();
    }
    else if (id == "LFOModeSync")
    {
        // The key is registered as a bool and written as 0 or 1 by the switch; void reads free.
        showSynced ((bool) value);
    }
}

// Only visibility changes: both rate knobs stay attached to their own parameters, so switching
// back and forth loses neither rate.
void LFOMode::showSynced (bool synced)
{
    syncRateKnob.setVisible (synced);
    syncRateKnob.nameLabel.setVisible (synced);
    freeRateKnob.setVisible (! synced);
    freeRateKnob.nameLabel.setVisible (! synced);
    repaint();
}

void LFOMode::paint (juce::Graphics& g)
{
    auto* lf = dynamic_cast<VandrelLookAndFeel*> (&getLookAndFeel());
    if (lf == nullptr)
        return;

    ModePanelParts::drawBackground (g, background);
    ModePanelParts::drawTitle (g, *lf, "LFO", getWidth());
}

void LFOMode::resized()
{
    rangeKnob.setBounds (46, 89, 84, 84);
    rangeKnob.setLabelBounds ({ 44, 52, 84, 22 });
    // Both rate knobs get the same bounds, so the switch between them moves nothing.
    for (auto* knob : { &freeRateKnob, &syncRateKnob })
    {
        knob->setBounds (198, 89, 84, 84);
        knob->nameLabel.setBounds (187, 52, 110, 22);
    }
    syncSwitch.setBounds (190, 58, 22, 11);
    if (waveKnob != nullptr)
    {
        // Six pixels larger than the other knobs but on the same centres: 43 + 45 = 46 + 42 = 88
        // across, as the range knob, and 237 + 45 = 240 + 42 = 282 down, as the smoothing knob.
        waveKnob->setBounds (43, 237, 90, 90);
        waveKnob->nameLabel.setBounds (48, 339, 84, 22);
    }
    smoothKnob.setBounds (198, 240, 84, 84);
    smoothKnob.nameLabel.setBounds (200, 339, 84, 22);
    titleToggle.setBounds (0, 3, getWidth(), ModePanelParts::titleHeight);
}

//==============================================================================
LFOMode::LFODynamicKnob::LFODynamicKnob (Vandrel& p, const juce::String& knobName)
    : MainDynamicKnob (p, "LFOModeAmount", knobName)
{
    // The knob is a member of the panel, so this already happens before the panel's constructor
    // body runs.
    processor.addGlobalLFOAmountListener (this);
}

LFOMode::LFODynamicKnob::~LFODynamicKnob()
{
    // Leaves the list before the base parts go, so no later LFO value reaches a half-destroyed
    // knob.
    processor.removeGlobalLFOAmountListener (this);
}

void LFOMode::LFODynamicKnob::globalLFOAmountChanged (float value)
{
    setSourceValue (value);
}
