#pragma once

#include "ListingNote.h"
#include "ListLookAndFeel.h"
#include "PackHeader.h"
#include "PresetLists.h"
#include "../LibraryCatalogue.h"

namespace PresetManager
{
/** The browser's two lists: pack tiles on the left with one shown flag per
    pack, the presets of the shown packs on the right. Both are made from the
    library's listing (LibraryCatalogue), which a worker reads and keeps up to
    date: nothing here waits on the disk. Until the first listing is there the
    preset list shows that it is being read (message thread only). */
class PresetMenu : public juce::Component,
                   private LibraryCatalogue::Listener
{
public:
    PresetMenu (const PresetLibrary& library, LibraryCatalogue& catalogue);
    ~PresetMenu() override;

    std::function<void (const juce::File&)> onEntryChosen;
    /** Loads the chosen preset; false when it did not load, and the list then keeps its current row. */
    std::function<bool (const juce::File&)> onPresetChosen;
    std::function<void (const juce::Array<juce::File>&)> onSelectedPacksChanged;
    std::function<void()> onCloseRequest;
    std::function<void()> onInitChosen;
    /** A new listing came and the lists follow it; called before they are refilled (message thread). */
    std::function<void()> onListed;

    EmptyShell shade;
    ListLookAndFeel lookAndFeel;
    juce::Array<bool> shownFlags;
    FileTableDirectories packModel;
    PresetListModel presetModel;
    juce::TableListBox packList;
    FileTableCustom presetList;
    PackHeader packHeader;
    ListingNote listingNote;

    /** Makes the file current and lists its pack (message thread). */
    void setCurrentFile (const juce::File& file);
    /** The shown packs in list order (message thread). */
    juce::Array<juce::File> getShownPacks() const;
    /** The packs of the latest listing, keeping each pack's flag by path (message thread). */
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
    /** The browser's poll: the pack header follows the list when it scrolled or
        its rows changed; nothing here reads the disk (message thread). */
    void poll();
    /** True once the first listing of the library is there (message thread). */
    bool isListed() const noexcept { return catalogue.getListing() != nullptr; }

    void paint (juce::Graphics&) override;
    void resized() override;

    static constexpr int presetRowHeight = 37;

private:
    void libraryListed() override;
    /** The view as the first paint leaves it: the current preset's row at the bottom when it lies below. */
    void scrollToCurrentAtBottom();
    /** Fills the preset list from the shown packs, or notes that it is due while the rows are put off. */
    void refreshPresetRows();
    void packClicked (const juce::File& pack);
    void packFocused (const juce::File& pack);
    void entryChosen (const juce::File& entry);

    const PresetLibrary& library;
    LibraryCatalogue& catalogue;
    bool firstPaintPending = true;
    bool presetRowsDeferred = false, presetRowsDue = false, listedForFirstPaint = false;
    bool headerDue = true;
    int polledViewY = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetMenu)
};
} // namespace PresetManager
