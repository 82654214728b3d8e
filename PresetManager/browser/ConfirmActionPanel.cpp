/*
 * Draws and runs the prompt that asks the user to confirm an action, with an optional name field.
 * Its state lasts for one opening: hiding the panel by any route clears the typed text and the
 * refusal, so the buttons need no clean-up of their own.
 */
#include "ConfirmActionPanel.h"

namespace PresetManager
{
void paintPromptHeader (juce::Graphics& g, juce::Component& panel, const juce::String& line1, const juce::String& line2,
                        const juce::String& refusal)
{
    // The dimming needs no preset look, so it is painted before the check; the header and texts
    // are left out without one.
    g.fillAll (juce::Colour (0xA6000000));
    auto* lf = findPresetLook (panel);
    if (lf == nullptr)
        return;

    g.setColour (paletteColour (*lf, 19));
    g.fillRect (0, 0, 633, 150);
    g.setColour (juce::Colours::white);
    g.setFont (regularFont (24.0f));
    g.drawText (line1, 0, 0, 626, 75, juce::Justification::centred, true);
    g.setFont (regularFont (20.0f));
    g.drawText (line2, 0, 0, 626, 150, juce::Justification::centred, true);

    // Below the buttons, where neither the field nor the buttons cover it.
    if (refusal.isNotEmpty())
    {
        // The strip runs from y = 130 to 150, just under the buttons, which resized places at 100
        // with a height of 30. Moving either means moving both.
        g.setColour (juce::Colour (0xFFF2822E));
        g.setFont (regularFont (16.0f));
        g.drawText (refusal, 0, 130, 626, 20, juce::Justification::centred, true);
    }
}

void styleNameField (juce::TextEditor& field)
{
    field.setColour (juce::TextEditor::backgroundColourId, juce::Colours::black);
    field.setColour (juce::TextEditor::highlightedTextColourId, juce::Colour (0xFF808080));
    field.setColour (juce::TextEditor::outlineColourId, juce::Colours::black);
    field.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::black);
    field.setTextToShowWhenEmpty ("Type here", juce::Colour (0xFF808080));
    field.setInputRestrictions (ConfirmActionPanel::maxNameLength);
}

ConfirmActionPanel::ConfirmActionPanel()
{
    addAndMakeVisible (confirmButton);
    addAndMakeVisible (cancelButton);
    cancelButton.onClick = [this] { setVisible (false); };

    // The field is added without being made visible, so a prompt that takes a name has to show it.
    addChildComponent (textBox);
    styleNameField (textBox);
    textBox.onTextChange = [this]
    {
        // Typing answers the refusal. The test saves a repaint of the whole panel on each
        // keystroke when none is shown.
        if (refusal.isNotEmpty())
        {
            refusal = {};
            repaint();
        }
    };
}

// This does not repaint, so new texts appear at the next paint; set them before the panel is
// shown.
void ConfirmActionPanel::setSubjectAndNote (const juce::String& newSubject, const juce::String& newNote)
{
    subject = newSubject;
    note = newNote;
}

// Call this while the panel is open, because hiding it erases the reason.
void ConfirmActionPanel::showRefusal (const juce::String& reason)
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());
    refusal = reason;
    repaint();
}

void ConfirmActionPanel::visibilityChanged()
{
    // However it closes (cancel, confirm, another prompt opening), the next
    // opening starts empty, without the last refusal.
    if (! isVisible())
    {
        textBox.clear();
        refusal = {};
    }
}

void ConfirmActionPanel::paint (juce::Graphics& g)
{
    // The look is found anew at each paint, so the field takes the preset typeface only while a
    // preset look is in force.
    if (findPresetLook (*this) != nullptr)
        textBox.setFont (regularFont (20.0f));
    paintPromptHeader (g, *this, title + subject + joiner, note + target, refusal);
}

void ConfirmActionPanel::resized()
{
    cancelButton.setBounds (220, 100, 80, 30);
    confirmButton.setBounds (320, 100, 88, 30);
    textBox.setBounds (210, 60, 200, 30);
}
} // namespace PresetManager
