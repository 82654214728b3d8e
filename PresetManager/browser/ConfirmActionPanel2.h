#pragma once

#include "ConfirmActionPanel.h"
#include "FileItemPackPreview.h"
#include "ListLookAndFeel.h"
#include "../FileTable.h"
#include "../PresetOperations.h"

namespace PresetManager
{
/** The pack chooser's model with its tiles: the library's rows of four user
    packs, each cell a FileItemPackPreview (message thread only). */
class PackChooserModel : public FileTableDir2
{
public:
    explicit PackChooserModel (const PresetLibrary& library);

    juce::Component* refreshComponentForCell (int row, int column, bool selected, juce::Component* existing) override;

private:
    const PresetLibrary& library;
};

/** The save dialog's second step: pick the pack that receives the preset, or
    name a new one (the only way while the user has no pack of their own). The
    save flow (the library's) holds the name, the chosen pack, the overwrite
    warning and why a step was refused; this panel draws them and forwards tile
    clicks. While it is open the bubbles of its tiles keep its own things
    uncovered, not the lists it is drawn over (message thread only). */
class ConfirmActionPanel2 : public juce::Component,
                            public kelo::TooltipScope
{
public:
    ConfirmActionPanel2 (const PresetLibrary& library, SaveFlow& flow);
    ~ConfirmActionPanel2() override;

    CancelConfirmButton confirmButton { false };
    CancelConfirmButton cancelButton { true };
    PackChooserModel packChooserModel;
    juce::TableListBox packTable;
    /** Switches to naming a new pack; shown while tiles are offered. */
    CancelConfirmButton newPackButton { false, "new pack" };
    /** The new pack's name, shown while naming one. */
    juce::TextEditor packNameBox;

    /** Rebuilds the tiles from the library's packs and forgets the marked tile (message thread). */
    void refreshFromPresetsFolder();
    /** True when the library holds a pack the preset may be saved into (message thread). */
    bool hasUserPacks() const noexcept { return ! packChooserModel.rows.empty(); }

    /** Naming a new pack: the name field in place of the chosen pack's name, with
        the keyboard focus when the panel shows; a tile click ends it. The last
        refusal goes (message thread). */
    void startNamingPack();
    /** Back to choosing a tile; the name field empties and the last refusal goes (message thread). */
    void stopNamingPack();
    /** True while the name field of a new pack shows (message thread). */
    bool isNamingPack() const noexcept { return namingPack; }
    /** The pack step made this pack and chose it: its tile is listed and marked (message thread). */
    void showMadePack (const juce::File& pack);

    /** The text the dialog shows in its first line (message thread). */
    juce::String getHeadline() const;
    /** Full path of the pack tile last clicked, empty before one (message thread). */
    juce::String getChosenPack() const { return flow.getChosenPack().getFullPathName(); }
    bool hasOverwriteWarning() const noexcept { return flow.hasOverwriteWarning(); }

    void paint (juce::Graphics&) override;
    void resized() override;

    static constexpr int rowHeight = 178;

private:
    void packChosen (const juce::File& pack);
    void showNaming (bool naming);

    SaveFlow& flow;
    ListLookAndFeel lookAndFeel;
    bool namingPack = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ConfirmActionPanel2)
};
} // namespace PresetManager
