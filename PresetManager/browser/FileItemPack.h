#pragma once

#include "ColourPanels.h"
#include "PackTileImage.h"
#include "kelo/TooltipClient.h"

namespace PresetManager
{
/** One tile of the pack list: picture, name, the show/hide eye (seen while the
    pointer is on the tile) and the edit menu. A name cut to fit shows whole in
    the editor's bubble (message thread only). */
class FileItemPack : public juce::Component,
                     public kelo::TooltipClient
{
public:
    explicit FileItemPack (const PresetLibrary& library);

    std::function<void()> onDoubleClick;
    std::function<void (const juce::File&)> onClick;
    std::function<void (const juce::File&)> onImageChanged;
    std::function<void (const juce::File&)> onOpen;

    EditBtnsPanel editPanel;
    XButton closeButton;
    EyeOfTheTiger eye;
    IconMenuButton menuButton;

    /** Shows the pack folder and finds its picture (message thread). */
    void setFile (const juce::File& packFolder);
    /** Whether the pack's presets are listed; the eye follows (message thread). */
    void setShown (bool shown);
    /** Closes the edit menu (message thread). */
    void closeEditPanel();

    const juce::File& getFile() const noexcept       { return file; }
    bool isPackShown() const noexcept                { return isShown; }
    const PackTileImage& getPicture() const noexcept { return picture; }

    /** The pack's whole name when the tile shows it cut, else empty (message thread). */
    juce::String getTooltip() override;

    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;

private:
    juce::Rectangle<int> getNameArea() const;

    const PresetLibrary& library;
    juce::File file;
    bool isShown = false;
    PackTileImage picture { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FileItemPack)
};
} // namespace PresetManager
