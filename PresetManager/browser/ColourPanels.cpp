/*
 * Builds, lays out and paints the small panels for picking a tag colour, filtering by one, and
 * editing a pack. Both colour panels share one swatch layout and one background painter, and each
 * swatch carries its tag letter as its component ID.
 */
#include "ColourPanels.h"
#include "../PresetLibrary.h"

namespace PresetManager
{
ColorSelectionPanel::ColorSelectionPanel()
{
    const auto& letters = PresetLibrary::getTagLetters();
    for (size_t i = 0; i < swatches.size(); ++i)
    {
        swatches[i].colour = PresetLibrary::getTagColour (letters[(int) i]);
        swatches[i].setComponentID (letters[(int) i]);
        addAndMakeVisible (swatches[i]);
    }
}

void ColorSelectionPanel::layOutSwatches (std::array<ColorPresetButton, 5>& swatches, int height, juce::Component* last)
{
    // At height 40 the side is 23 and the top 9; the swatches start at x = 6, 35, 64 and 93, and
    // last goes to 122. Index 1 is skipped and keeps its empty bounds, so it is not seen.
    const auto s = (int) (height * 0.58), y = (int) (height * 0.42 * 0.5 + 1);
    auto x = 6;
    for (size_t i : { 0u, 2u, 3u, 4u })
    {
        swatches[i].setBounds (x, y, s, s);
        x += s + 6;
    }
    if (last != nullptr)
        last->setBounds (x, y, s, s);
}

void ColorSelectionPanel::paintPanel (juce::Graphics& g, int outlineColour)
{
    auto* lf = findPresetLook (*this);
    if (lf == nullptr)
        return;
    // The 2 pixel outline straddles this rectangle's edge, so the inset keeps it from being
    // clipped.
    const auto r = getLocalBounds().toFloat().reduced (2.0f);
    const auto corner = (float) getHeight() * 0.2f;
    g.setColour (juce::Colours::black);
    g.fillRoundedRectangle (r, corner);
    g.setColour (paletteColour (*lf, outlineColour));
    g.drawRoundedRectangle (r, corner, 2.0f);
}

void ColorSelectionPanel::paint (juce::Graphics& g)
{
    paintPanel (g, 13);
}

FilterByColourPanel::FilterByColourPanel()
{
    // "e" is the letter findPacksMatchingFilter takes as any tag or none.
    allTags.setComponentID ("e");
    addAndMakeVisible (allTags);
}

EditBtnsPanel::EditBtnsPanel()
{
    for (auto& b : buttons)
        addAndMakeVisible (b);
}

void EditBtnsPanel::resized()
{
    for (int i = 0; i < 4; ++i)
        buttons[(size_t) i].setBounds (24, 28 + 20 * i, 126, 20);
}
} // namespace PresetManager
