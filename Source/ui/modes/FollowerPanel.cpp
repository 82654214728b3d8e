/*
 * Builds the follower panel from a Setup: three knobs are attached to the parameters it names, and
 * a timer feeds a smoothed input level to the Detection knob's ring. The two subclasses at the end
 * supply the ids, title, level function and a range knob, which registers itself with the
 * processor for its source value. A theme change comes in through the custom state and reaches the
 * picture on the message thread.
 */
#include "FollowerPanel.h"
#include "ModePanelParts.h"
#include "../EditorResources.h"
#include "../ValueTexts.h"
#include "kelo/MessageThreadCall.h"

namespace
{
juce::String integerText (double v) { return ValueTexts::truncatedInteger (v); }
} // namespace

FollowerPanel::FollowerPanel (Vandrel& p, Setup s, std::unique_ptr<MainDynamicKnob> knob)
    : processor (p),
      customState (p.getCustomState()),
      detectionKnob (customState),
      attackKnob (customState),
      releaseKnob (customState),
      setup (std::move (s)),
      rangeKnob (std::move (knob))
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());

    detectionKnob.nameLabel.setText ("Detection", juce::dontSendNotification);
    detectionKnob.valueToText = integerText;
    detectionAttachment = ModePanelParts::attach (detectionKnob, processor, setup.detectionId);
    addAndMakeVisible (detectionKnob);
    addAndMakeVisible (*rangeKnob);

    attackKnob.nameLabel.setText ("Attack", juce::dontSendNotification);
    attackKnob.valueToText = integerText;
    attackAttachment = ModePanelParts::attach (attackKnob, processor, setup.attackId);
    addAndMakeVisible (attackKnob);

    releaseKnob.nameLabel.setText ("Release", juce::dontSendNotification);
    releaseKnob.valueToText = integerText;
    releaseAttachment = ModePanelParts::attach (releaseKnob, processor, setup.releaseId);
    addAndMakeVisible (releaseKnob);

    // Listening starts before the first read, so a change made by another thread between the two
    // lines is not missed.
    customState.addListener (this, "Dark");
    applyTheme ((bool) customState.getValue ("Dark"));

    // The leading control character is part of the label's text as it is stored.
    addAndMakeVisible (detectionKnob.nameLabel);
    detectionKnob.nameLabel.setText (juce::String::charToString ((juce::juce_wchar) 3) + "Detection", juce::dontSendNotification);
    addAndMakeVisible (attackKnob.nameLabel);
    addAndMakeVisible (releaseKnob.nameLabel);

    rangeKnob->addToParent (*this);

    detectionKnob.showMeter = true;
    levelDisplay.reset (5);
    levelDisplay.setCurrentAndTargetValue (0.0f);
    // With the five steps set above, a full fall of the meter takes about 5 x 40 = 200 ms.
    startTimer (40);
}

FollowerPanel::~FollowerPanel()
{
    stopTimer();
    customState.removeListener (this, {});
    // The attachments go before the knobs: a drag cut short is closed while they listen.
    for (auto* knob : { &detectionKnob, &attackKnob, &releaseKnob })
        knob->endDrag();
}

// self is created with the panel, so a writer's thread never has to make a SafePointer from a live
// component. It turns null when the panel is deleted, which a posted call may outlast.
void FollowerPanel::customStateChanged (const juce::String& id, const juce::var&)
{
    if (id != "Dark")
        return;
    // Posted from another thread, the reaction reads the value current when it runs.
    kelo::callOnMessageThread<FollowerPanel> (self, [] (FollowerPanel& panel)
    {
        panel.applyTheme ((bool) panel.customState.getValue ("Dark"));
    });
}

void FollowerPanel::applyTheme (bool dark)
{
    background = EditorResources::getModePanelBackground ("follower", dark);
    repaint();
}

// A fall from 1.0 to 0 returns 0.8, 0.6, 0.4, 0.2 and 0. A different lower level on the way starts
// a new five-step glide from the value reached, while the same level again lets the running glide
// finish.
float FollowerPanel::nextMeterValue (juce::SmoothedValue<float>& display, float level)
{
    // Comparisons with NaN are false, so it would take the glide branch below and spoil the step;
    // infinity would jump straight into the display. Both count as silence.
    if (! std::isfinite (level))
        level = 0.0f;

    if (level > display.getCurrentValue())
        display.setCurrentAndTargetValue (level);
    else
        display.setTargetValue (level);

    return display.getNextValue();
}

// A hidden panel does not advance the meter, so once shown again it carries on from the last value
// displayed.
void FollowerPanel::timerCallback()
{
    if (isVisible())
        detectionKnob.setMeterLevel (nextMeterValue (levelDisplay, setup.inputLevel (processor)));

    // The title strip takes clicks only from the first tick on.
    if (titleToggle.getParentComponent() != this)
        ModePanelParts::addTitleToggle (*this, titleToggle);
}

void FollowerPanel::paint (juce::Graphics& g)
{
    auto* lf = dynamic_cast<VandrelLookAndFeel*> (&getLookAndFeel());
    if (lf == nullptr)
        return;

    ModePanelParts::drawBackground (g, background);
    ModePanelParts::drawTitle (g, *lf, setup.title, getWidth());
}

void FollowerPanel::resized()
{
    rangeKnob->setBounds (46, 89, 84, 84);
    rangeKnob->setLabelBounds ({ 44, 52, 84, 22 });
    detectionKnob.setBounds (198, 89, 84, 84);
    // The name labels are children of the panel, not of their knobs, so their bounds are in panel
    // coordinates too.
    detectionKnob.nameLabel.setBounds (187, 52, 110, 22);
    attackKnob.setBounds (44, 240, 84, 84);
    attackKnob.nameLabel.setBounds (48, 339, 84, 22);
    releaseKnob.setBounds (198, 240, 84, 84);
    releaseKnob.nameLabel.setBounds (200, 339, 84, 22);
    titleToggle.setBounds (0, 3, getWidth(), ModePanelParts::titleHeight);
}

//==============================================================================
EVFMode::EVFDynamicKnob::EVFDynamicKnob (Vandrel& p, const juce::String& knobName)
    : MainDynamicKnob (p, "EVFrange", knobName)
{
    // Registering calls globalEVFAmountChanged at once, so it has to wait until the
    // MainDynamicKnob base is built.
    processor.addGlobalEVFAmountListener (this);
}

EVFMode::EVFDynamicKnob::~EVFDynamicKnob()
{
    // Done while the listener part still exists; afterwards the processor would call into a
    // destroyed object.
    processor.removeGlobalEVFAmountListener (this);
}

void EVFMode::EVFDynamicKnob::globalEVFAmountChanged (float value)
{
    setSourceValue (value);
}

// The Setup values follow the order of its fields. The three ids have the same type, so swapping
// two would still compile and attach a knob to the wrong parameter.
EVFMode::EVFMode (Vandrel& p)
    : FollowerPanel (p, { "Follower", "EVFsens", "EVFattack", "EVFrelease", [] (const Vandrel& v) { return v.getMainLevel(); } },
                     std::make_unique<EVFDynamicKnob> (p, "EVF Mode Range"))
{
}

//==============================================================================
SideChainMode::SCDynamicKnob::SCDynamicKnob (Vandrel& p, const juce::String& knobName)
    : MainDynamicKnob (p, "SCrange", knobName)
{
    processor.addGlobalSCAmountListener (this);
}

SideChainMode::SCDynamicKnob::~SCDynamicKnob()
{
    processor.removeGlobalSCAmountListener (this);
}

void SideChainMode::SCDynamicKnob::globalSCAmountChanged (float value)
{
    setSourceValue (value);
}

// The range knob is built as an argument, so it already listens to the processor before any part
// of the panel exists.
SideChainMode::SideChainMode (Vandrel& p)
    : FollowerPanel (p, { "Sidechain", "SCsens", "SCattack", "SCrelease", [] (const Vandrel& v) { return v.getSideChainLevel(); } },
                     std::make_unique<SCDynamicKnob> (p, "SC Mode Range"))
{
}
