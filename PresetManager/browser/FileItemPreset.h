#pragma once

#include "ColourPanels.h"
#include "PackTileImage.h"
#include "kelo/TooltipClient.h"

namespace PresetManager
{
/** One line of the preset list: a preset (name, tag swatch, tag picker, MPE
    badge) or, for a pack folder, a banner with a strip of the pack picture and
    the pack's name, whole in the editor's bubble when cut (message thread only). */
class FileItemPreset : public juce::Component,
                       public kelo::TooltipClient
{
public:
    explicit FileItemPreset (const PresetLibrary& library);

    std::function<void()> onDoubleClick;
    std::function<void (const juce::File&)> onClick;
    std::function<void()> onTagSwatchClick;

    ColorSelectionPanel tagPanel;
    ColorPresetButton tagSwatch;
    /** A white rounded 44 x 24 badge with the letters MPE cut out, tinted when drawn. */
    const std::unique_ptr<juce::Drawable> mpeBadge;

    /** Where the badge is fitted, centred and in proportion, on a preset row. */
    static constexpr float badgeX = 540.0f, badgeY = 8.0f, badgeW = 30.0f, badgeH = 20.0f;

    /** Shows the entry: re-reads its tag and MPE marker, or the pack's picture (message thread). */
    void setFile (const juce::File& entry);
    /** Marks the row as the loaded preset (message thread). */
    void setCurrent (bool current);
    /** Writes the tag through the library and recolours the swatch from disk (message thread). */
    void writePresetTag (const juce::String& letter);
    /** The swatch takes the colour the tag file gives (message thread). */
    void readPresetTagColour();

    const juce::File& getFile() const noexcept { return file; }
    /** A pack row's picture; empty for a preset row. */
    const PackTileImage& getPicture() const noexcept { return picture; }
    bool isPackRow() const { return file.isDirectory(); }
    bool usesMpe() const noexcept { return mpe; }
    /** The name the row shows: "INIT" for the INIT preset, two spaces in front. */
    juce::String getShownName() const;

    /** A pack row's whole name when the row shows it cut; empty otherwise (message thread). */
    juce::String getTooltip() override;

    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override { repaint(); }
    void mouseExit (const juce::MouseEvent&) override  { repaint(); }

private:
    const PresetLibrary& library;
    juce::File file;
    bool isCurrent = false, mpe = false;
    PackTileImage picture { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FileItemPreset)
};
} // namespace PresetManager
