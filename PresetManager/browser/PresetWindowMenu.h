#pragma once

#include "ConfirmActionPanel2.h"
#include "ImportNoticePanel.h"
#include "PresetMenu.h"
#include "../PresetBrowserLink.h"

namespace PresetManager
{
/** The preset browser: the preset menu framed by a header of buttons, a search
    field, the colour filter and the prompts through which every preset and
    pack operation asks for names and confirmations. The library computes what
    changes on disk; this window only draws and clicks (message thread only). */
class PresetWindowMenu : public PresetBrowserLink
{
public:
    PresetWindowMenu (juce::File& currentFile, PresetManagerProcessor& processor, PresetLibrary library);
    ~PresetWindowMenu() override;

    /** The library's listing, shared with every browser of the process; first, as the lists are made from it. */
    const std::shared_ptr<LibraryCatalogue> catalogue;
    /** The library on disk, its pictures looked up in the listing; the lists and the save flow are built on it. */
    const PresetLibrary library;

    juce::Array<juce::String> rememberedShownPacks;
    std::function<void()> onPresetStepped;

    Save2Button saveButton;
    LeftRightButton previousButton { true }, nextButton { false };
    PresetMenu presetMenu;
    const juce::String titleText { "Packs" };
    juce::String filterLetter { "e" };
    PresetManagerLookAndFeel lookAndFeel;
    SaveLoadButton importButton { false };
    CreateNewButton createPackButton;
    ShopButton shopIcon;
    SearchButton searchIcon;
    XButton searchClearButton, filterCloseButton;
    TrashButton deleteButton;
    RandomPresetButton randomButton;
    ColorPresetButton colourFilterButton;
    FilterByColourPanel colourFilterPanel;
    ConfirmActionPanel renamePackPrompt, packImagePrompt, deletePackPrompt, exportPrompt, namePrompt, deletePresetPrompt;
    SaveFlow saveFlow;
    ConfirmActionPanel2 packChooser;
    juce::File subjectPack, chosenImage;
    std::unique_ptr<juce::FileChooser> importChooser;
    ConfirmActionPanel createPackPrompt;
    /** Says which archives of the last import were skipped and why, and which went into new packs. */
    ImportNoticePanel importNotice;
    juce::TextEditor searchField;
    juce::String searchText;
    juce::Random random;
    juce::TextButton shopTextButton { "shopBtn" };

    /** The product's expansions page that "More Packs" opens. */
    inline static const juce::String shopAddress { "https://vandrel.example/vandrel-2-expansions" };
    static constexpr juce::uint32 filterColours[5] = { 0xFF404040, 0xFFFFFFFF, 0xFFDFE648, 0xFFF2822E, 0xFFEB3535 };

    //==============================================================================
    /** Preset operations, run from the header and the prompts (message thread). */
    void selectNextPreset();
    void selectPreviousPreset();
    void selectRandomPreset();
    void applyPresetFilter (bool tagFilterOn, const juce::String& letter);
    void searchPresets();
    void clearSearch();
    void showSavePrompt();
    void confirmPresetName();
    /** The pack step's cancel: back from naming a new pack to the tiles, else the dialog closes. */
    void cancelPackStep();
    /** The pack step's confirm: makes the named new pack first when naming one, then saves. */
    void savePresetFromBrowser();
    void showDeletePresetPrompt();
    void deleteCurrentPreset();

    /** Pack operations, run from the pack tiles' menus and the prompts (message thread). */
    void toggleCreatePackPrompt();
    void createPack();
    void showRenamePackPrompt();
    void renamePackOrPreset();
    void showDeletePackPrompt();
    void deletePack();
    void showPackImagePrompt();
    void setCustomPackImage();
    void showExportPackPrompt();
    void importPackArchives (const juce::Array<juce::File>& archives);
    /** Shows the imported (or newly created) packs and scrolls both lists to them (message thread). */
    void revealImportedPacks (const juce::Array<juce::File>& packs);

    /** What the preset bar presses and sets (message thread). */
    void pressPrevious() override { selectPreviousPreset(); }
    void pressNext() override     { selectNextPreset(); }
    void pressSave() override     { showSavePrompt(); }
    void setCurrentFile (const juce::File& file) override { presetMenu.setCurrentFile (file); }
    void showPacks (const juce::Array<juce::File>& packs) override;
    void scrollToCurrentPreset() override;
    void pollWhileOpen() override { presetMenu.poll(); }
    void listPresetsWhenShown() override { presetMenu.deferPresetRows(); }
    void whenListed (std::function<void()> action) override;
    juce::Array<juce::File> getListedPacks() const override { return catalogue->getPacks(); }
    std::shared_ptr<const LibraryListing> getListing() const override { return catalogue->getListing(); }
    /** True once the library's first listing is there (message thread). */
    bool isListed() const noexcept { return presetMenu.isListed(); }

    /** Loads a preset as a click on its row would; true when it is now current (message thread). */
    bool loadPreset (const juce::File& file);

    /** The errors of the last import, one line per archive that failed (message thread). */
    const juce::StringArray& getImportErrors() const noexcept { return importErrors; }

    /** Shown: the preset list is filled if that was put off (message thread). */
    void visibilityChanged() override;
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;

    /** The browser frame in the window's coordinates; a press outside it closes the browser. */
    static juce::Rectangle<int> getFrame() { return { 438, 20, 857, 863 }; }

private:
    /** Hides every prompt but the given one (and the chooser unless asked), then shows it. */
    void openPrompt (juce::Component& prompt, bool hideChooser = true);
    void hideChooser();
    /** The listed pack with this path; an empty file when the library does not list it. */
    juce::File listedPack (const juce::File& pack) const;
    /** Sets the shown flags to exactly these packs and refills the lists. */
    void showOnly (const juce::Array<juce::File>& packs);
    void packsChanged();
    /** Loads the step's preset and scrolls to its row; true when it loaded. */
    bool stepTo (const PresetOperations::Step& step, int rowOffset);
    /** Steps with select from the current preset, and on past presets that do not load. */
    void stepPastFailures (const std::function<PresetOperations::Step (const juce::File&)>& select);
    void wireCallbacks();

    /** Reads the parts of the library an operation changed into the listing now, so the lists show them. */
    void listChanged (const LibraryListing::Changes& changes) { catalogue->refreshNow (changes); }
    /** What a new or renamed pack changed: the root, the pack and the pictures. */
    static LibraryListing::Changes packMade (const juce::File& pack);

    juce::File& currentFile;
    PresetManagerProcessor& processor;
    juce::StringArray importErrors;
    std::vector<std::function<void()>> listedActions;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetWindowMenu)
};
} // namespace PresetManager
