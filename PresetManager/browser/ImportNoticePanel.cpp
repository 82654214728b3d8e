/*
 * Shows the result of an import as a box in the top left corner of a dimming cover, with a button
 * that hides the panel. setReport stores both lists, then has the button placed again and the
 * panel redrawn. Painting and layout both take the box height from getShownLines, so box and
 * button stay in step.
 */
#include "ImportNoticePanel.h"

namespace PresetManager
{
namespace
{
constexpr int headlineHeight = 60, lineHeight = 26, buttonArea = 56, boxWidth = 633;
}

ImportNoticePanel::ImportNoticePanel()
{
    addAndMakeVisible (confirmButton);
    // Hiding keeps the report: both lists can still be read until the next setReport.
    confirmButton.onClick = [this] { setVisible (false); };
}

void ImportNoticePanel::setReport (const juce::StringArray& newErrors, const juce::StringArray& newNotes)
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());
    errors = newErrors;
    notes = newNotes;
    // The box height depends on the line count, not on the panel's bounds, so the button is placed
    // again here.
    resized();
    repaint();
}

juce::String ImportNoticePanel::getHeadline() const
{
    // One failure is enough to take the headline; notes are then told by their lines alone.
    if (errors.isEmpty())
        return notes.size() == 1 ? juce::String ("1 archive was imported as a new pack")
                                 : juce::String (notes.size()) + " archives were imported as new packs";
    return errors.size() == 1 ? juce::String ("1 archive was not imported")
                              : juce::String (errors.size()) + " archives were not imported";
}

juce::StringArray ImportNoticePanel::getShownLines() const
{
    auto all = errors;
    all.addArray (notes);
    if (all.size() <= maxLines)
        return all;
    // The last line is given up for the count: of 10 messages 7 are shown, then "and 3 more".
    juce::StringArray lines;
    for (int i = 0; i < maxLines - 1; ++i)
        lines.add (all[i]);
    lines.add ("and " + juce::String (all.size() - (maxLines - 1)) + " more");
    return lines;
}

int ImportNoticePanel::getBoxHeight() const
{
    // Three lines make 60 + 26 * 3 + 56 = 194.
    return headlineHeight + lineHeight * getShownLines().size() + buttonArea;
}

void ImportNoticePanel::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xA6000000));
    auto* lf = findPresetLook (*this);
    if (lf == nullptr)
        return;

    g.setColour (paletteColour (*lf, 19));
    g.fillRect (0, 0, boxWidth, getBoxHeight());
    g.setColour (juce::Colours::white);
    g.setFont (regularFont (24.0f));
    g.drawText (getHeadline(), 0, 0, 626, headlineHeight, juce::Justification::centred, true);

    // The reasons in the refusal colour of the name prompts, the new packs in the
    // headline's white: nothing went wrong there. A long archive name shrinks its
    // line a little before it is cut.
    g.setFont (regularFont (18.0f));
    int y = headlineHeight, index = 0;
    for (const auto& line : getShownLines())
    {
        // Failures come first, so the index tells the kinds apart.
        g.setColour (index++ < errors.size() ? juce::Colour (0xFFF2822E) : juce::Colours::white);
        g.drawFittedText (line, 24, y, boxWidth - 48, lineHeight, juce::Justification::centred, 1, 0.8f);
        y += lineHeight;
    }
}

void ImportNoticePanel::resized()
{
    confirmButton.setBounds ((boxWidth - 88) / 2, getBoxHeight() - buttonArea + 13, 88, 30);
}
} // namespace PresetManager
