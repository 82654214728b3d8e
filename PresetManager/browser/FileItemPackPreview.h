#pragma once

#include "PackTileImage.h"
#include "kelo/TooltipClient.h"

namespace PresetManager
{
/** One tile of the save dialog's pack chooser: the pack's picture and name, a
    white frame on the chosen pack. An empty cell (no folder) draws nothing and
    ignores presses. A name cut to fit shows whole in the editor's bubble
    (message thread only). */
class FileItemPackPreview : public juce::Component,
                            public kelo::TooltipClient
{
public:
    explicit FileItemPackPreview (const PresetLibrary& library);

    std::function<void()> onDoubleClick;
    std::function<void (const juce::File&)> onClick;
    std::function<void (const juce::File&)> onImageChanged;

    /** Shows the pack folder (empty for an empty cell) and finds its picture (message thread). */
    void setFile (const juce::File& packFolder);
    /** Marks the tile as the chosen save target (message thread). */
    void setSelected (bool selected);

    const juce::File& getFile() const noexcept           { return file; }
    bool isSelected() const noexcept                     { return isShown; }
    const PackTileImage& getPicture() const noexcept     { return picture; }

    /** The pack's whole name when the tile shows it cut, else empty (message thread). */
    juce::String getTooltip() override;

    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override { repaint(); }
    void mouseExit (const juce::MouseEvent&) override  { repaint(); }

private:
    juce::Rectangle<int> getNameArea() const;

    const PresetLibrary& library;
    juce::File file;
    bool isShown = false;
    PackTileImage picture { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FileItemPackPreview)
};

/** The tile drawing shared by the pack list and the pack chooser: the rounded
    picture area centred at the bottom of a w x h tile (message thread). */
namespace PackTilePainting
{
    /** Left edge of the 132-wide picture area. */
    inline int pictureLeft (int w) { return (w - 132) / 2; }
    void paintPicture (juce::Graphics&, juce::Rectangle<int> tile, const PackTileImage&, bool shown, bool editing);
    void paintFrame (juce::Graphics&, juce::Rectangle<int> tile, bool shown);
}
} // namespace PresetManager
