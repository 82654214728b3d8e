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
    confirmButton.onClick = [this] { setVisible (false); };
}

void ImportNoticePanel::setErrors (const juce::StringArray& newErrors)
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());
    errors = newErrors;
    resized();
    repaint();
}

juce::String ImportNoticePanel::getHeadline() const
{
    return errors.size() == 1 ? juce::String ("1 archive was not imported")
                              : juce::String (errors.size()) + " archives were not imported";
}

juce::StringArray ImportNoticePanel::getShownLines() const
{
    if (errors.size() <= maxLines)
        return errors;
    juce::StringArray lines;
    for (int i = 0; i < maxLines - 1; ++i)
        lines.add (errors[i]);
    lines.add ("and " + juce::String (errors.size() - (maxLines - 1)) + " more");
    return lines;
}

int ImportNoticePanel::getBoxHeight() const
{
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

    // The reasons in the refusal colour of the name prompts; a long archive name
    // shrinks its line a little before it is cut.
    g.setColour (juce::Colour (0xFFF2822E));
    g.setFont (regularFont (18.0f));
    int y = headlineHeight;
    for (const auto& line : getShownLines())
    {
        g.drawFittedText (line, 24, y, boxWidth - 48, lineHeight, juce::Justification::centred, 1, 0.8f);
        y += lineHeight;
    }
}

void ImportNoticePanel::resized()
{
    confirmButton.setBounds ((boxWidth - 88) / 2, getBoxHeight() - buttonArea + 13, 88, 30);
}
} // namespace PresetManager
