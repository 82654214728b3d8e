#pragma once

#include "BrowserLook.h"

namespace PresetManager
{
/** The five tag swatches "g", "w", "y", "o", "r" in a row; the white one holds
    a place but is never laid out (message thread only). */
class ColorSelectionPanel : public juce::Component
{
public:
    ColorSelectionPanel();

    std::array<ColorPresetButton, 5> swatches;

    /** The swatch size and positions for a panel of the given height, shared with the filter panel. */
    static void layOutSwatches (std::array<ColorPresetButton, 5>& swatches, int height, juce::Component* last);

    void paint (juce::Graphics&) override;
    void resized() override { layOutSwatches (swatches, getHeight(), nullptr); }

protected:
    /** The rounded black panel outlined in a palette colour. */
    void paintPanel (juce::Graphics&, int outlineColour);
};

/** The browser's colour filter: the tag swatches and "all tags" (message thread only). */
class FilterByColourPanel : public ColorSelectionPanel
{
public:
    FilterByColourPanel();

    ColorEmptyButton allTags;

    void paint (juce::Graphics& g) override { paintPanel (g, 15); }
    void resized() override { layOutSwatches (swatches, getHeight(), &allTags); }
};

/** A pack tile's four edit buttons (message thread only). */
class EditBtnsPanel : public juce::Component
{
public:
    EditBtnsPanel();

    enum { renameButton, imageButton, exportButton, deleteButton };
    std::array<RenImExDelButton, 4> buttons { RenImExDelButton ("Rename"), RenImExDelButton ("Image"),
                                              RenImExDelButton ("Export"), RenImExDelButton ("Delete") };

    void resized() override;
};
} // namespace PresetManager
