// The end of the preset list with the pack banner over it: a library that had a
// pack renamed, an archive imported and a preset deleted, then a first preset
// saved into a new pack, the last one. The banner's room must never hide the
// last row: not after the save, not when the browser opens again, not when the
// user scrolls to the end.
#include "BrowserTestSupport.h"
#include "UiTestSupport.h"
#include "PresetManager/browser/PresetWindowMenu.h"

namespace preset_list_end_test
{

using namespace PresetManager;

namespace
{
struct ListEndFixture : LibraryFixture
{
    juce::ScopedJuceInitialiser_GUI gui;
    browsertest::FakeProcessor processor;
    juce::File currentFile;
    juce::Array<juce::File> chosenFiles;
    std::unique_ptr<PresetWindowMenu> window;

    ListEndFixture()
    {
        FileChooserSeam::setChooserForTests ([this] (const FileChooserSeam::Request&) { return chosenFiles; });
    }

    ~ListEndFixture() override
    {
        window.reset();
        FileChooserSeam::setChooserForTests ({});
    }

    /** The browser as the preset bar builds it on opening the editor, then painted once and polled. */
    void openBrowser()
    {
        window = std::make_unique<PresetWindowMenu> (currentFile, processor, library);
        window->setBounds (0, 0, 1734, 956);
        // The bar's editor opens at once; its browser's lists wait for the worker's listing.
        EXPECT_TRUE (uitest::pumpUntil ([this] { return window->isListed(); }));
        window->setCurrentFile (processor.current);
        window->showPacks (library.keepListedPacks (processor.selectedPacks));
        window->createComponentSnapshot (window->getLocalBounds()); // the first paint scrolls to the current preset
        uitest::deliverPostedCalls();
        poll();
    }

    /** The preset bar's timer, a few ticks. */
    void poll()
    {
        for (int i = 0; i < 4; ++i)
            window->pollWhileOpen();
    }

    PresetMenu& menu() { return window->presetMenu; }
    juce::Viewport& view() { return *menu().presetList.getViewport(); }

    void scrollToEnd()
    {
        view().setViewPosition (0, view().getViewedComponent()->getHeight() - view().getViewHeight());
        poll();
    }

    ::testing::AssertionResult isInView (const juce::File& entry)
    {
        const auto row = menu().presetModel.rows.indexOf (entry);
        if (row < 0)
            return ::testing::AssertionFailure() << entry.getFileName() << " is not listed";
        const auto top = row * PresetMenu::presetRowHeight, y = view().getViewPositionY();
        if (top < y || top + PresetMenu::presetRowHeight > y + view().getViewHeight())
            return ::testing::AssertionFailure() << "row " << row << " lies outside the view " << y << " + " << view().getViewHeight()
                                                 << " (banner " << (menu().packHeader.banner.isVisible() ? "shown" : "hidden") << ")";
        return ::testing::AssertionSuccess();
    }

    void editPack (const juce::String& packName, int button)
    {
        const auto row = menu().packModel.folders.indexOf (presets.getChildFile (packName));
        ASSERT_GE (row, 0) << packName;
        menu().packList.scrollToEnsureRowIsOnscreen (row);
        auto* tile = dynamic_cast<FileItemPack*> (menu().packList.getCellComponent (1, row));
        ASSERT_NE (tile, nullptr) << packName;
        uitest::click (tile->menuButton);
        uitest::click (tile->editPanel.buttons[(size_t) button]);
    }

    static void type (ConfirmActionPanel& prompt, const juce::String& text)
    {
        ASSERT_TRUE (prompt.isVisible());
        prompt.textBox.setText (text, false);
        uitest::click (prompt.confirmButton);
    }

    /** A pack archive of this many presets. */
    juce::File archiveOf (const juce::String& packName, int presetCount)
    {
        juce::ZipFile::Builder builder;
        const auto source = incoming.getChildFile (packName);
        for (int i = 0; i < presetCount; ++i)
        {
            const auto f = source.getChildFile (packName + " " + juce::String (i).paddedLeft ('0', 2) + ".kelo");
            write (f, "<Vandrel2 version=\"2.2\"/>");
            builder.addFile (f, 0, f.getFileName());
        }
        const auto archive = incoming.getChildFile (packName + ".zkelo");
        juce::FileOutputStream out (archive);
        EXPECT_TRUE (out.openedOk() && builder.writeToStream (out, nullptr));
        return archive;
    }
};
} // namespace

// The rows end as INIT, "Basses" and its 9 presets, "Pads" (row 11) and its 18,
// "Zed" and its one preset: at the end of the 790-pixel list the first visible
// row is a preset of "Basses", so the banner shows; with its room taken the end
// falls on the row of "Pads", where the banner would go again.
TEST_F (ListEndFixture, APresetSavedIntoANewLastPackStaysInView)
{
    for (int i = 0; i < 9; ++i)
        preset ("Bass", "Bass " + juce::String (i) + ".kelo");
    processor.selectedPacks = library.listPacks();
    processor.current = presets.getChildFile ("Bass/Bass 0.kelo");
    currentFile = processor.current;
    openBrowser();

    editPack ("Bass", EditBtnsPanel::renameButton);
    type (window->renamePackPrompt, "Basses");
    ASSERT_TRUE (presets.getChildFile ("Basses/Bass 8.kelo").existsAsFile());

    chosenFiles = { archiveOf ("Pads", 19) };
    uitest::click (window->importButton);
    ASSERT_TRUE (window->getImportErrors().isEmpty()) << window->getImportErrors().joinIntoString ("\n");

    currentFile = presets.getChildFile ("Pads/Pads 07.kelo");
    uitest::click (window->deleteButton);
    uitest::click (window->deletePresetPrompt.confirmButton);
    ASSERT_FALSE (currentFile == presets.getChildFile ("Pads/Pads 07.kelo"));

    uitest::click (window->saveButton);
    type (window->namePrompt, "Solo");
    uitest::click (window->packChooser.newPackButton);
    window->packChooser.packNameBox.setText ("Zed", false);
    uitest::click (window->packChooser.confirmButton);
    const auto solo = presets.getChildFile ("Zed/Solo.kelo");
    ASSERT_TRUE (solo.existsAsFile());
    ASSERT_EQ (menu().presetModel.rows.size(), 32);
    ASSERT_EQ (menu().presetModel.rows.getLast(), solo);
    ASSERT_EQ (menu().presetModel.packRowPositions, juce::Array<int> ({ 1, 11, 30 }));

    poll();
    EXPECT_TRUE (isInView (solo)) << "after the save";
    scrollToEnd();
    EXPECT_TRUE (isInView (solo)) << "scrolled to the end";
    EXPECT_TRUE (menu().packHeader.banner.isVisible());

    // The editor closed and opened again: the browser opens on the current preset.
    processor.current = currentFile;
    ASSERT_EQ (currentFile, solo);
    openBrowser();
    EXPECT_TRUE (isInView (solo)) << "opened again";
    scrollToEnd();
    EXPECT_TRUE (isInView (solo)) << "opened again, scrolled to the end";

    // Scrolled back up, the banner goes as before and the view stays where it was put.
    view().setViewPosition (0, 0);
    poll();
    EXPECT_FALSE (menu().packHeader.banner.isVisible());
    EXPECT_EQ (view().getViewPositionY(), 0);
}

} // namespace preset_list_end_test
