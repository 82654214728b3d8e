/*
 * Runs a panel of eight hold-to-open buttons, each tied to a host parameter by an attachment. A
 * press travels through the attachment to the parameter. The held mark comes back separately,
 * through gateButtonHeld and updateHeldButton, so the panel shows what was reported and not what
 * was clicked. A 50 ms timer polls the buttons' hover flags and repaints when the combined answer
 * changes; paint then adds the hint if showHoverHint allows it. The hint's place is computed in
 * resized, so layout has to come before painting.
 */
#include "LiveMode.h"
#include "ModePanelParts.h"
#include "../EditorResources.h"
#include "kelo/MessageThreadCall.h"

LiveMode::LiveDynamicSlider::LiveDynamicSlider (Vandrel& p, const juce::String& knobName)
    : MainDynamicSlider (p, "LiveRange", knobName)
{
    // Done in the body, when the base slider is complete: the source calls back during
    // registration, and that call already needs setSourceValue.
    processor.addGlobalLiveAmountListener (this);
}

LiveMode::LiveDynamicSlider::~LiveDynamicSlider()
{
    processor.removeGlobalLiveAmountListener (this);
}

void LiveMode::LiveDynamicSlider::globalLiveAmountChanged (float value)
{
    setSourceValue (value);
}

//==============================================================================
LiveMode::LiveMode (Vandrel& p)
    : processor (p),
      customState (p.getCustomState()),
      pendulumSwitch (customState, "TriggerPendulum"),
      loopSwitch (customState, "TriggerLoop"),
      pendulumIconSwitch (customState, "TriggerPendulum"),
      loopIconSwitch (customState, "TriggerLoop"),
      rangeSlider (p, "Live Mode Range"),
      lengthLabels (ModePanelParts::lengthLabels()),
      gateParameterIds ({ "Gate1_16", "Gate1_8", "Gate1_4", "Gate1_2", "Gate1", "Gate2", "Gate4", "Gate8" })
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());
    macroLabel.setName ("macroLabel");
    macroLabel.setText ("Macro", juce::dontSendNotification);

    // Momentary: each button holds its parameter at 1 from press to release; no radio group.
    for (int i = 0; i < lengthLabels.size(); ++i)
    {
        // Labels and parameter ids are parallel lists: index 2 is "1/4" and "Gate1_4". Reordering
        // one means reordering the other.
        auto* button = gateButtons.add (new SeqToggleBtn (customState, lengthLabels[i]));
        // An id without a parameter leaves its button unbound, so gateAttachments can be shorter
        // than gateButtons and must not be indexed by length.
        if (auto attachment = ModePanelParts::attach (*button, p, gateParameterIds[i]))
            gateAttachments.add (attachment.release());
        addAndMakeVisible (button);
    }

    customState.addListener (this, "Dark");
    customStateChanged ("Dark", customState.getValue ("Dark"));

    ModePanelParts::addPendulumAndLoop (*this, pendulumSwitch, loopSwitch, pendulumIconSwitch, loopIconSwitch);
    addAndMakeVisible (rangeSlider);
    ModePanelParts::addTitleToggle (*this, titleToggle);

    startTimer (50);
    addAndMakeVisible (macroLabel);
    // Comes last, so that a report finds the complete row of buttons.
    processor.setGateButtonDisplay (this);
}

LiveMode::~LiveMode()
{
    processor.clearGateButtonDisplay (this);
    stopTimer();
    customState.removeListener (this, {});
}

void LiveMode::updateHeldButton (int index)
{
    // One key serves all eight lengths: it tells whether a button is held, while the index tells
    // which.
    updateHeldButton (index, (bool) customState.getValue ("TriggerButton"));
}

void LiveMode::updateHeldButton (int index, bool held)
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());
    if (! juce::isPositiveAndBelow (index, gateButtons.size()))
        return;

    if (held)
    {
        for (int j = 0; j < gateButtons.size(); ++j)
        {
            // Holding 2 marks "1/4"; holding 5 next moves the mark to "2". A late release of 2
            // then leaves the mark on 5 alone.
            gateButtons[j]->isHeld = j == index;
            gateButtons[j]->repaint();
        }
        return;
    }

    // A release clears only its own mark: another length may still be held by automation.
    gateButtons[index]->isHeld = false;
    gateButtons[index]->repaint();
}

void LiveMode::customStateChanged (const juce::String& id, const juce::var&)
{
    if (id != "Dark")
        return;
    kelo::callOnMessageThread<LiveMode> (self, [] (LiveMode& panel)
    {
        // Reads the key again instead of using the writer's value, so after two quick changes both
        // calls load the latest theme.
        panel.background = EditorResources::getModePanelBackground ("sequencer", (bool) panel.customState.getValue ("Dark"));
        panel.repaint();
    });
}

void LiveMode::timerCallback()
{
    const auto hovered = std::any_of (gateButtons.begin(), gateButtons.end(), [] (const SeqToggleBtn* b) { return b->isHovered; });
    // Only a change shows: the hint comes and goes with the hover.
    if (hovered != anyButtonHovered)
    {
        anyButtonHovered = hovered;
        repaint();
    }
}

//==============================================================================
juce::Rectangle<int> LiveMode::lengthButtonBounds (int i) noexcept
{
    // Four columns and two rows, 62 px apart with 66 px buttons, so neighbours overlap by 4 px.
    // Button 5 lands at x = 39 + 62 * 1 = 101, y = 127.
    return { 39 + 62 * (i % 4), i < 4 ? 65 : 127, 66, 66 };
}

void LiveMode::paint (juce::Graphics& g)
{
    auto* lf = dynamic_cast<VandrelLookAndFeel*> (&getLookAndFeel());
    if (lf == nullptr)
        return;

    ModePanelParts::drawBackground (g, background);
    ModePanelParts::styleMacroLabel (macroLabel, *lf);
    ModePanelParts::drawTitle (g, *lf, "Gate", getWidth());
    ModePanelParts::drawPendulumAndLoop (g, *lf, { 109.0f, 255.0f, 21.0f, 16.0f }, { 204.0f, 254.0f, 21.0f, 16.0f },
                                         { 166.0f, 249.0f, 166.0f, 276.0f }, 2.3f);

    if (anyButtonHovered && showHoverHint)
    {
        g.setColour (lf->colour (22));
        // The backdrop is inset by 2 px at the sides and 1 px above and below; jmax keeps an empty
        // hintArea from giving a negative size.
        g.fillRoundedRectangle (juce::Rectangle<int> (hintArea.getX() + 2, hintArea.getY() + 1,
                                                      juce::jmax (0, hintArea.getWidth() - 4), juce::jmax (0, hintArea.getHeight() - 2)).toFloat(),
                                4.0f);
        g.setColour (lf->colour (10));
        g.setFont (getRegularFont().withHeight ((float) (hintArea.getHeight() - 2)));
        g.drawText ("Click + Hold", hintArea, juce::Justification::centred, false);
    }
}

void LiveMode::resized()
{
    for (int i = 0; i < gateButtons.size(); ++i)
        gateButtons[i]->setBounds (lengthButtonBounds (i));
    // Covers exactly the rectangle paint passes for the pendulum icon; move both together or
    // clicks miss the picture.
    pendulumIconSwitch.setBounds (109, 255, 21, 16);
    pendulumSwitch.setBounds (134, 254, 24, 18);
    loopSwitch.setBounds (175, 254, 24, 18);
    loopIconSwitch.setBounds (203, 254, 21, 16);
    rangeSlider.setBounds (34, 332, 262, 15);
    titleToggle.setBounds (0, 3, getWidth(), ModePanelParts::titleHeight);

    // Buttons 5 and 6 are the middle pair of the lower row: x runs from 101 to 229, which gives a
    // hint 124 px wide starting at 103.
    const auto first = lengthButtonBounds (5), last = lengthButtonBounds (6);
    hintArea = { first.getX() + 2, 210, last.getRight() - first.getX() - 4, 24 };
    // Reads the slider's position, so it has to follow the slider's setBounds: 332 - 22 puts the
    // label at y = 310.
    macroLabel.setBounds (123, rangeSlider.getY() - 22, 84, 22);
}
