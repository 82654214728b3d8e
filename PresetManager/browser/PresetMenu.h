#pragma once

#include "LibraryWatch.h"
#include "ListLookAndFeel.h"
#include "PackHeader.h"
#include "PresetLists.h"

namespace PresetManager
{
/** The browser's two lists: pack tiles on the left with one shown flag per
    pack, the presets of the shown packs on the right (message thread only). */
class PresetMenu : public juce::Component
{
public:
    explicit PresetMenu (const PresetLibrary& library);
    ~PresetMenu() override;

    std::function<void (const juce::File&)> onEntryChosen;
    /** Loads the chosen preset; false when it did not load, and the list then keeps its current row. */
    std::function<bool (const juce::File&)> onPresetChosen;
    std::function<void (const juce::Array<juce::File>&)> onSelectedPacksChanged;
    std::function<void()> onCloseRequest;
    std::function<void()> onInitChosen;

    EmptyShell shade;
    ListLookAndFeel lookAndFeel;
    juce::Array<bool> shownFlags;
    FileTableDirectories packModel;
    PresetListModel presetModel;
    juce::TableListBox packList;
    FileTableCustom presetList;
    PackHeader packHeader;

    /** Makes the file current and lists its pack (message thread). */
    void setCurrentFile (const juce::File& file);
    /** The shown packs in list order (message thread). */
    juce::Array<juce::File> getShownPacks() const;
    /** Lists the packs again, keeping each pack's flag by path (message thread). */
    void refreshPacks();
    /** Refills the preset list from the shown packs and redraws both lists (message thread). */
    void updateLists();
    /** From now until the lists are first wanted (ensurePresetRows), the preset
        list is not filled: listing every preset of a large library is work the
        editor's opening must not wait for (message thread). */
    void deferPresetRows() noexcept { presetRowsDeferred = true; }
    /** The browser is shown, or its rows are read: fills the preset list now if
        a refill was put off, and stops putting them off (message thread). */
    void ensurePresetRows();
    /** The browser's poll: refills both lists when the library changed on disk, then
        updates the pack header (message thread). */
    void poll();

    void paint (juce::Graphics&) override;
    void resized() override;

    static constexpr int presetRowHeight = 37;

private:
    /** Fills the preset list from the shown packs, or notes that it is due while the rows are put off. */
    void refreshPresetRows();
    void packClicked (const juce::File& pack);
    void packFocused (const juce::File& pack);
    void entryChosen (const juce::File& entry);

    const PresetLibrary& library;
    LibraryWatch watch;
    bool firstPaintPending = true;
    bool presetRowsDeferred = false, presetRowsDue = false, listedForFirstPaint = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetMenu)
};
} // namespace PresetManager
