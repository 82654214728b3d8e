// The preset browser driven by clicks on a temporary library, with the file
// dialogs replaced by chosen files; every step is checked on disk.
#include "BrowserTestSupport.h"
#include "UiTestSupport.h"
#include "PresetManager/PackArchive.h"
#include "PresetManager/PackOperations.h"
#include "PresetManager/browser/PresetWindowMenu.h"
#include "kelo/Platform.h"

namespace preset_browser_flow_test
{

using namespace PresetManager;

namespace
{
struct BrowserFixture : LibraryFixture
{
    juce::ScopedJuceInitialiser_GUI gui;
    browsertest::FakeProcessor processor;
    juce::File currentFile;
    juce::Array<juce::File> chosenFiles;
    juce::StringArray chooserTitles;
    std::unique_ptr<PresetWindowMenu> window;

    BrowserFixture()
    {
        preset ("Bass", "Sub.kelo");
        preset ("Pads", "Warm.kelo");
        preset ("Pads", "Air.kelo");
        FileChooserSeam::setChooserForTests ([this] (const FileChooserSeam::Request& r)
        {
            chooserTitles.add (r.title);
            return chosenFiles;
        });
        window = std::make_unique<PresetWindowMenu> (currentFile, processor, library);
        window->setBounds (0, 0, 1734, 956);
        uitest::deliverPostedCalls();
        // A worker lists the library; the lists are made once it handed the listing over.
        EXPECT_TRUE (uitest::pumpUntil ([this] { return window->isListed(); }));
    }

    ~BrowserFixture() override
    {
        window.reset();
        FileChooserSeam::setChooserForTests ({});
    }

    PresetMenu& menu() { return window->presetMenu; }

    /** Waits until the library's listing, which a worker keeps up with the disk, meets the condition. */
    bool listed (const std::function<bool (const LibraryListing&)>& condition)
    {
        return uitest::pumpUntil ([&]
        {
            const auto& listing = window->catalogue->getListing();
            return listing != nullptr && condition (*listing);
        });
    }

    FileItemPack& tile (const juce::String& packName)
    {
        const auto row = menu().packModel.folders.indexOf (presets.getChildFile (packName));
        EXPECT_GE (row, 0) << packName;
        menu().packList.scrollToEnsureRowIsOnscreen (row);
        auto* t = dynamic_cast<FileItemPack*> (menu().packList.getCellComponent (1, row));
        EXPECT_NE (t, nullptr) << packName;
        return *t;
    }

    FileItemPreset* row (const juce::File& file)
    {
        const auto index = menu().presetModel.rows.indexOf (file);
        if (index < 0)
            return nullptr;
        menu().presetList.scrollToEnsureRowIsOnscreen (index);
        return dynamic_cast<FileItemPreset*> (menu().presetList.getCellComponent (1, index));
    }

    void editPack (const juce::String& packName, int button)
    {
        auto& t = tile (packName);
        uitest::click (t.menuButton);
        ASSERT_TRUE (t.editPanel.isVisible());
        uitest::click (t.editPanel.buttons[(size_t) button]);
        EXPECT_FALSE (t.editPanel.isVisible());
    }

    static void type (ConfirmActionPanel& prompt, const juce::String& text)
    {
        ASSERT_TRUE (prompt.isVisible());
        prompt.textBox.setText (text, false);
        uitest::click (prompt.confirmButton);
    }

    juce::StringArray listedNames()
    {
        juce::StringArray names;
        for (const auto& f : menu().presetModel.rows)
            names.add (f.getFileName());
        return names;
    }
};
} // namespace

TEST_F (BrowserFixture, SaveTagFilterAndSearchThroughTheWindow)
{
    const auto platformBefore = kelo::platform::getCommonApplicationDataFolder().findChildFiles (juce::File::findFilesAndDirectories, true).size();
    const auto before = snapshot();

    // A refused name keeps the prompt, its text and says why.
    uitest::click (window->saveButton);
    type (window->namePrompt, "Lead/2");
    EXPECT_TRUE (window->namePrompt.isVisible());
    EXPECT_EQ (window->namePrompt.textBox.getText(), "Lead/2");
    EXPECT_TRUE (window->namePrompt.getRefusal().isNotEmpty());
    EXPECT_FALSE (window->packChooser.isVisible());

    // Name, pack, confirm: the file is in the pack, tagged, current and listed.
    type (window->namePrompt, "Lead");
    ASSERT_TRUE (window->packChooser.isVisible());
    EXPECT_TRUE (menu().shade.isVisible());
    auto& chooser = window->packChooser;
    auto* padsTile = dynamic_cast<FileItemPackPreview*> (chooser.packTable.getCellComponent (2, 0));
    ASSERT_NE (padsTile, nullptr);
    ASSERT_EQ (padsTile->getFile(), presets.getChildFile ("Pads"));
    uitest::press (*padsTile);
    uitest::click (chooser.confirmButton);

    const auto lead = presets.getChildFile ("Pads/Lead.kelo");
    EXPECT_TRUE (lead.existsAsFile());
    EXPECT_EQ (library.readTagText (lead), "g");
    EXPECT_EQ (currentFile, lead);
    EXPECT_FALSE (chooser.isVisible());
    EXPECT_FALSE (menu().shade.isVisible());
    EXPECT_TRUE (listedNames().contains ("Lead.kelo"));
    EXPECT_EQ (LibraryFixture::changes (before, snapshot()).size(), 3); // the preset, its tag and the tags folder

    // Saving under the same name asks first; one confirm of that question overwrites.
    ASSERT_TRUE (library.writeTag (lead, "o"));
    uitest::click (window->saveButton);
    type (window->namePrompt, "Lead");
    uitest::press (*dynamic_cast<FileItemPackPreview*> (chooser.packTable.getCellComponent (2, 0)));
    EXPECT_EQ (chooser.getHeadline(), "are you sure you want to overwrite Lead?");
    processor.calls.clear();
    uitest::click (chooser.confirmButton);
    EXPECT_EQ (std::count (processor.calls.begin(), processor.calls.end(), juce::String ("save")), 1);
    EXPECT_FALSE (chooser.isVisible());
    EXPECT_EQ (currentFile, lead);
    EXPECT_EQ (library.readTagText (lead), "o"); // its tag stays
    ASSERT_TRUE (library.writeTag (lead, "g"));

    // A file of the name that appears after the pack was chosen is asked about first.
    uitest::click (window->saveButton);
    type (window->namePrompt, "Late");
    uitest::press (*dynamic_cast<FileItemPackPreview*> (chooser.packTable.getCellComponent (2, 0)));
    EXPECT_EQ (chooser.getHeadline(), "Select where to save your preset");
    const auto late = preset ("Pads", "Late.kelo", "<Vandrel2 other=\"1\"/>");
    processor.calls.clear();
    uitest::click (chooser.confirmButton);
    EXPECT_TRUE (processor.calls.isEmpty());
    EXPECT_EQ (chooser.getHeadline(), "are you sure you want to overwrite Late?");
    uitest::click (chooser.confirmButton);
    EXPECT_TRUE (processor.calls.contains ("save"));
    EXPECT_FALSE (chooser.isVisible());
    EXPECT_EQ (late.loadFileAsString(), "<Vandrel2 version=\"2.2\"/>");

    // Tag it red through its row's swatch and picker.
    auto* leadRow = row (lead);
    ASSERT_NE (leadRow, nullptr);
    uitest::click (leadRow->tagSwatch);
    leadRow = row (lead);
    ASSERT_TRUE (leadRow->tagPanel.isVisible());
    uitest::click (leadRow->tagPanel.swatches[4]);
    EXPECT_EQ (library.readTagText (lead), "r");
    EXPECT_FALSE (leadRow->tagPanel.isVisible());
    EXPECT_EQ (leadRow->tagSwatch.colour, PresetLibrary::getTagColour ("r"));

    // The red filter lists only the red preset, and its pack; "all" brings back the rest.
    uitest::click (window->colourFilterButton);
    EXPECT_TRUE (window->colourFilterPanel.isVisible());
    uitest::click (window->colourFilterPanel.swatches[4]);
    EXPECT_EQ (listedNames(), juce::StringArray ({ "Pads", "Lead.kelo" }));
    EXPECT_TRUE (window->colourFilterButton.filled);
    uitest::click (window->filterCloseButton);
    EXPECT_TRUE (window->colourFilterButton.isVisible());
    EXPECT_EQ (window->colourFilterButton.colour, juce::Colour (0xFFEB3535));
    uitest::click (window->colourFilterButton);
    uitest::click (window->colourFilterPanel.allTags);
    EXPECT_FALSE (window->colourFilterButton.filled);
    EXPECT_TRUE (listedNames().contains ("Warm.kelo"));

    // Search: Return lists the matches; emptying the field brings back what was shown.
    window->searchField.setText ("su", true);
    uitest::deliverPostedCalls();
    EXPECT_TRUE (window->searchClearButton.isVisible());
    EXPECT_FALSE (window->searchIcon.isVisible());
    window->searchField.onReturnKey();
    EXPECT_EQ (listedNames(), juce::StringArray ({ "Bass", "Sub.kelo" }));
    uitest::click (window->searchClearButton);
    EXPECT_FALSE (window->searchClearButton.isVisible());
    EXPECT_TRUE (listedNames().contains ("Lead.kelo"));

    // Everything stayed inside the temporary library.
    EXPECT_EQ (kelo::platform::getCommonApplicationDataFolder().findChildFiles (juce::File::findFilesAndDirectories, true).size(), platformBefore);
}

TEST_F (BrowserFixture, TheFirstSaveMakesItsPackInThePackStep)
{
    // A new user's library: the factory packs alone, which take no presets.
    for (auto name : { "Bass", "Pads" })
        presets.getChildFile (name).deleteRecursively();
    preset ("1 - Essentials", "Start.kelo");
    ASSERT_TRUE (listed ([&] (const LibraryListing& l) { return l.getPacks() == juce::Array<juce::File> { presets.getChildFile ("1 - Essentials") }; }));
    auto& prompt = window->namePrompt;
    auto& chooser = window->packChooser;

    // Confirming an empty name says why instead of doing nothing.
    uitest::click (window->saveButton);
    uitest::click (prompt.confirmButton);
    EXPECT_TRUE (prompt.isVisible());
    EXPECT_EQ (prompt.getRefusal(), "please type a name");

    // With no pack to offer, the pack step asks for a new one at once.
    type (prompt, "Lead");
    ASSERT_TRUE (chooser.isVisible());
    EXPECT_FALSE (prompt.isVisible());
    EXPECT_FALSE (chooser.hasUserPacks());
    EXPECT_TRUE (chooser.isNamingPack());
    EXPECT_TRUE (chooser.packNameBox.isVisible());
    EXPECT_FALSE (chooser.newPackButton.isVisible());
    EXPECT_EQ (chooser.getHeadline(), "Name a pack for your first preset");

    // Each refused pack name says why and saves nothing; typing clears the reason.
    struct Refused { const char* name; const char* reason; };
    for (auto [name, reason] : { Refused { "", "please type a name" }, Refused { "1 - essentials", "a pack of this name exists already" },
                                 Refused { "V1 Presets", "a pack of this name exists already" },
                                 Refused { "a/b", "a name cannot contain / \\ : * ? \" < > |" } })
    {
        chooser.packNameBox.setText (name, false);
        uitest::click (chooser.confirmButton);
        EXPECT_EQ (window->saveFlow.getNote(), reason) << name;
        EXPECT_TRUE (chooser.isVisible()) << name;
        EXPECT_TRUE (chooser.isNamingPack()) << name;
        EXPECT_FALSE (processor.calls.contains ("save")) << name;
    }
    EXPECT_FALSE (presets.getChildFile ("V1 Presets").exists());
    chooser.packNameBox.setText ("x", true);
    uitest::deliverPostedCalls();
    EXPECT_TRUE (window->saveFlow.getNote().isEmpty());

    // A new name makes the pack and saves into it with one confirm.
    chooser.packNameBox.setText ("Mine", false);
    uitest::click (chooser.confirmButton);
    const auto lead = presets.getChildFile ("Mine/Lead.kelo");
    EXPECT_TRUE (lead.existsAsFile());
    EXPECT_EQ (library.readTagText (lead), "g");
    EXPECT_EQ (currentFile, lead);
    EXPECT_FALSE (chooser.isVisible());
    EXPECT_TRUE (menu().getShownPacks().contains (presets.getChildFile ("Mine")));
    EXPECT_TRUE (listedNames().contains ("Lead.kelo"));

    // The next save offers the pack as a tile; "new pack" and its cancel go there and back.
    uitest::click (window->saveButton);
    type (prompt, "Pad");
    ASSERT_TRUE (chooser.isVisible());
    EXPECT_TRUE (chooser.hasUserPacks());
    EXPECT_FALSE (chooser.isNamingPack());
    EXPECT_EQ (chooser.getHeadline(), "Select where to save your preset");
    uitest::click (chooser.confirmButton);
    EXPECT_EQ (window->saveFlow.getNote(), SaveFlow::noPackChosen);
    EXPECT_TRUE (chooser.isVisible());

    uitest::click (chooser.newPackButton);
    EXPECT_TRUE (chooser.isNamingPack());
    EXPECT_EQ (chooser.getHeadline(), "Name the new pack for your preset");
    EXPECT_TRUE (window->saveFlow.getNote().isEmpty());
    // A refused pack name's reason stays with the name field: back at the tiles it is gone.
    chooser.packNameBox.setText ("Mine", false);
    uitest::click (chooser.confirmButton);
    EXPECT_EQ (window->saveFlow.getNote(), "a pack of this name exists already");
    uitest::click (chooser.cancelButton);
    EXPECT_TRUE (chooser.isVisible());
    EXPECT_FALSE (chooser.isNamingPack());
    EXPECT_TRUE (window->saveFlow.getNote().isEmpty());

    // A tile click while naming chooses the tile.
    uitest::click (chooser.newPackButton);
    auto* mine = dynamic_cast<FileItemPackPreview*> (chooser.packTable.getCellComponent (1, 0));
    ASSERT_NE (mine, nullptr);
    uitest::press (*mine);
    EXPECT_FALSE (chooser.isNamingPack());
    EXPECT_EQ (chooser.getChosenPack(), presets.getChildFile ("Mine").getFullPathName());
    uitest::click (chooser.cancelButton);
    EXPECT_FALSE (chooser.isVisible());
    EXPECT_FALSE (presets.getChildFile ("Mine/Pad.kelo").exists());

    // Renaming the pack of the current preset keeps it current, in the processor too.
    editPack ("Mine", EditBtnsPanel::renameButton);
    type (window->renamePackPrompt, "Ours");
    const auto moved = presets.getChildFile ("Ours/Lead.kelo");
    EXPECT_TRUE (moved.existsAsFile());
    EXPECT_EQ (currentFile, moved);
    EXPECT_EQ (processor.current, moved);

    // The image prompt confirmed before an image was chosen says so.
    chosenFiles = {};
    editPack ("Ours", EditBtnsPanel::imageButton);
    uitest::click (window->packImagePrompt.confirmButton);
    EXPECT_TRUE (window->packImagePrompt.isVisible());
    EXPECT_EQ (window->packImagePrompt.getRefusal(), PackOperations::noImageChosen);

    // A preset that may not be deleted (INIT) is refused with the reason.
    currentFile = library.getInitPreset();
    uitest::click (window->deleteButton);
    uitest::click (window->deletePresetPrompt.confirmButton);
    EXPECT_TRUE (window->deletePresetPrompt.isVisible());
    EXPECT_EQ (window->deletePresetPrompt.getRefusal(), PresetOperations::deleteRefusal);
}

TEST_F (BrowserFixture, PackRenameImageExportImportAndDelete)
{
    const auto platformBefore = kelo::platform::getCommonApplicationDataFolder().findChildFiles (juce::File::findFilesAndDirectories, true).size();

    // Create a pack; a refused name stays in the field with the reason.
    uitest::click (window->createPackButton);
    type (window->createPackPrompt, "a:b");
    EXPECT_TRUE (window->createPackPrompt.getRefusal().isNotEmpty());
    EXPECT_EQ (window->createPackPrompt.textBox.getText(), "a:b");
    type (window->createPackPrompt, "Keys");
    EXPECT_TRUE (presets.getChildFile ("Keys").isDirectory());
    EXPECT_FALSE (window->createPackPrompt.isVisible());
    // Shown at once.
    EXPECT_TRUE (menu().getShownPacks().contains (presets.getChildFile ("Keys")));
    EXPECT_TRUE (listedNames().contains ("Keys"));
    EXPECT_TRUE (processor.selectedPacks.contains (presets.getChildFile ("Keys")));

    // Another pack's name, in any case, is refused in the prompt and changes nothing.
    const auto beforeTaken = snapshot();
    uitest::click (window->createPackButton);
    EXPECT_TRUE (window->createPackPrompt.textBox.isEmpty());
    EXPECT_TRUE (window->createPackPrompt.getRefusal().isEmpty());
    for (const auto* taken : { "Keys", "pads", "Anniversary" })
    {
        type (window->createPackPrompt, taken);
        EXPECT_TRUE (window->createPackPrompt.isVisible()) << taken;
        EXPECT_EQ (window->createPackPrompt.getRefusal(), "a pack of this name exists already") << taken;
    }
    EXPECT_EQ (LibraryFixture::changes (beforeTaken, snapshot()).joinIntoString (", "), "");
    // Closed and opened again, the prompt is clean.
    uitest::click (window->createPackButton);
    uitest::click (window->createPackButton);
    EXPECT_TRUE (window->createPackPrompt.isVisible());
    EXPECT_TRUE (window->createPackPrompt.textBox.isEmpty());
    EXPECT_TRUE (window->createPackPrompt.getRefusal().isEmpty());
    uitest::click (window->createPackPrompt.cancelButton);

    // Rename: the prompts are exclusive, and the folder moves with its presets.
    editPack ("Bass", EditBtnsPanel::renameButton);
    EXPECT_TRUE (window->renamePackPrompt.isVisible());
    EXPECT_EQ (window->renamePackPrompt.title + window->renamePackPrompt.subject + window->renamePackPrompt.joiner, "Rename pack Bass to ");
    uitest::click (window->createPackButton);
    EXPECT_FALSE (window->renamePackPrompt.isVisible());
    uitest::click (window->createPackButton);
    EXPECT_FALSE (window->createPackPrompt.isVisible());
    // Onto another pack's name: refused with the reason, nothing merged; cancel
    // and the next opening starts clean.
    preset ("Pads", "Sub.kelo", "<Vandrel2 pads=\"1\"/>");
    ASSERT_TRUE (library.writeTag (presets.getChildFile ("Bass/Sub.kelo"), "r"));
    const auto beforeMerge = snapshot();
    editPack ("Bass", EditBtnsPanel::renameButton);
    type (window->renamePackPrompt, "pads");
    EXPECT_TRUE (window->renamePackPrompt.isVisible());
    EXPECT_EQ (window->renamePackPrompt.getRefusal(), "a pack of this name exists already");
    EXPECT_EQ (LibraryFixture::changes (beforeMerge, snapshot()).joinIntoString (", "), "");
    uitest::click (window->renamePackPrompt.cancelButton);
    editPack ("Bass", EditBtnsPanel::renameButton);
    EXPECT_TRUE (window->renamePackPrompt.getRefusal().isEmpty());
    EXPECT_TRUE (window->renamePackPrompt.textBox.isEmpty());
    // A refusal left open when another prompt takes the place is gone too.
    type (window->renamePackPrompt, "Pads");
    EXPECT_TRUE (window->renamePackPrompt.getRefusal().isNotEmpty());
    uitest::click (window->createPackButton);
    uitest::click (window->createPackButton);
    editPack ("Bass", EditBtnsPanel::renameButton);
    EXPECT_TRUE (window->renamePackPrompt.getRefusal().isEmpty());

    // The rename carries the presets' tags along.
    type (window->renamePackPrompt, "Low End");
    EXPECT_EQ (library.readTagText (presets.getChildFile ("Low End/Sub.kelo")), "r");
    EXPECT_EQ (library.readTagText (presets.getChildFile ("Pads/Sub.kelo")), "");
    EXPECT_FALSE (presets.getChildFile ("Bass").exists());
    EXPECT_TRUE (presets.getChildFile ("Low End/Sub.kelo").existsAsFile());
    EXPECT_TRUE (menu().packModel.folders.contains (presets.getChildFile ("Low End")));

    // A new image through the chooser; the tile shows it, and a replacement under the same name at once.
    const auto picture = incoming.getChildFile ("green.png");
    browsertest::writePicture (picture, 64, 64, juce::Colours::green);
    chosenFiles = { picture };
    editPack ("Low End", EditBtnsPanel::imageButton);
    EXPECT_EQ (window->packImagePrompt.target, "green.png");
    uitest::click (window->packImagePrompt.confirmButton);
    const auto custom = library.getCustomImagesFolder().getChildFile ("Low End.png");
    EXPECT_TRUE (custom.existsAsFile());
    EXPECT_EQ (browsertest::waitForPicture (tile ("Low End")).getPicture().tile.getPixelAt (5, 5), juce::Colours::green);

    const auto blue = incoming.getChildFile ("blue.png");
    browsertest::writePicture (blue, 80, 80, juce::Colours::blue);
    chosenFiles = { blue };
    editPack ("Low End", EditBtnsPanel::imageButton);
    uitest::click (window->packImagePrompt.confirmButton);
    EXPECT_EQ (browsertest::waitForPicture (tile ("Low End")).getPicture().tile.getPixelAt (5, 5), juce::Colours::blue);

    // Export into a folder, import the archive under another name.
    const auto exports = incoming.getChildFile ("exports");
    exports.createDirectory();
    chosenFiles = { exports };
    editPack ("Low End", EditBtnsPanel::exportButton);
    const auto archive = exports.getChildFile ("Low End.zkelo");
    ASSERT_TRUE (archive.existsAsFile());
    EXPECT_FALSE (window->exportPrompt.isVisible());

    const auto renamed = incoming.getChildFile ("Sub Collection.zkelo");
    ASSERT_TRUE (archive.copyFileTo (renamed));
    chosenFiles = { renamed };
    uitest::click (window->importButton);
    EXPECT_TRUE (window->getImportErrors().isEmpty()) << window->getImportErrors().joinIntoString ("\n");
    EXPECT_TRUE (presets.getChildFile ("Sub Collection/Sub.kelo").existsAsFile());
    EXPECT_TRUE (menu().packModel.folders.contains (presets.getChildFile ("Sub Collection")));
    EXPECT_EQ (chooserTitles, juce::StringArray ({ "Select a png or jpeg image.", "Select a png or jpeg image.",
                                                   "Select where to export the pack.", "Select the packs to import (*.zkelo files)." }));

    // Delete the imported pack.
    editPack ("Sub Collection", EditBtnsPanel::deleteButton);
    EXPECT_EQ (window->deletePackPrompt.note, "are you sure you want to delete this pack?");
    uitest::click (window->deletePackPrompt.confirmButton);
    EXPECT_FALSE (presets.getChildFile ("Sub Collection").exists());
    EXPECT_FALSE (menu().packModel.folders.contains (presets.getChildFile ("Sub Collection")));

    EXPECT_EQ (kelo::platform::getCommonApplicationDataFolder().findChildFiles (juce::File::findFilesAndDirectories, true).size(), platformBefore);
}

TEST_F (BrowserFixture, PressesOutsideTheFrameCloseTheBrowser)
{
    int closes = 0;
    window->onOutsideClick = [&] { ++closes; };
    struct Press { int x, y; bool closes; };
    for (auto [x, y, expected] : { Press { 100, 100, true }, Press { 450, 30, false }, Press { 1294, 882, false },
                                   Press { 1295, 500, true }, Press { 600, 883, true }, Press { 437, 500, true } })
    {
        closes = 0;
        window->mouseDown (uitest::mouseEvent (*window, juce::ModifierKeys::leftButtonModifier, { (float) x, (float) y }));
        EXPECT_EQ (closes == 1, expected) << x << "," << y;
    }

    // The shop link goes to the opener its owner gives, once per click.
    juce::StringArray opened;
    window->onOpenLink = [&] (const juce::String& a) { opened.add (a); };
    uitest::click (window->shopTextButton);
    ASSERT_EQ (opened.size(), 1);
    EXPECT_TRUE (opened[0].endsWith ("-expansions"));
}

TEST_F (BrowserFixture, StepRandomAndDeleteWorkOnTheListedPresets)
{
    for (auto pack : { "Bass", "Pads" })
        menu().packModel.onPackClicked (presets.getChildFile (pack));
    EXPECT_EQ (processor.selectedPacks.size(), 2);
    EXPECT_EQ (listedNames(), juce::StringArray ({ "00 INIT.kelo", "Bass", "Sub.kelo", "Pads", "Air.kelo", "Warm.kelo" }));

    // Next and previous step over the pack rows; a chosen row becomes current.
    currentFile = presets.getChildFile ("Bass/Sub.kelo");
    uitest::click (window->nextButton);
    EXPECT_EQ (currentFile, presets.getChildFile ("Pads/Air.kelo"));
    EXPECT_EQ (menu().presetModel.currentPresetPath, currentFile.getFullPathName());
    uitest::click (window->previousButton);
    EXPECT_EQ (currentFile, presets.getChildFile ("Bass/Sub.kelo"));

    // Random never picks a pack row or the last row, and shows every pack.
    window->random.setSeed (7);
    for (int i = 0; i < 20; ++i)
    {
        uitest::click (window->randomButton);
        EXPECT_FALSE (currentFile.isDirectory());
        EXPECT_NE (currentFile, presets.getChildFile ("Pads/Warm.kelo"));
    }

    // Delete the current preset: the file goes, the next row becomes current.
    currentFile = presets.getChildFile ("Bass/Sub.kelo");
    uitest::click (window->deleteButton);
    EXPECT_EQ (window->deletePresetPrompt.subject, "Sub");
    uitest::click (window->deletePresetPrompt.confirmButton);
    EXPECT_FALSE (presets.getChildFile ("Bass/Sub.kelo").exists());
    EXPECT_EQ (currentFile, presets.getChildFile ("Pads/Air.kelo"));
    EXPECT_FALSE (listedNames().contains ("Sub.kelo"));

    // The arrows step without a modifier and never consume the key.
    int previous = 0, next = 0;
    window->onPreviousKey = [&] { ++previous; };
    window->onNextKey = [&] { ++next; };
    struct Key { int code; juce::ModifierKeys mods; int previous, next; };
    for (auto [code, mods, p, n] : { Key { juce::KeyPress::upKey, {}, 1, 0 }, Key { juce::KeyPress::rightKey, {}, 0, 1 },
                                     Key { juce::KeyPress::downKey, juce::ModifierKeys::shiftModifier, 0, 0 },
                                     Key { juce::KeyPress::leftKey, juce::ModifierKeys::altModifier, 0, 0 },
                                     Key { juce::KeyPress::returnKey, {}, 0, 0 } })
    {
        previous = next = 0;
        EXPECT_FALSE (menu().presetList.keyPressed (juce::KeyPress (code, mods, 0)));
        EXPECT_EQ (previous, p) << code;
        EXPECT_EQ (next, n) << code;
    }
}

TEST_F (BrowserFixture, PackTilesShowOnPressAndHideThroughTheEye)
{
    auto& bass = tile ("Bass");
    juce::StringArray calls;
    const auto clicked = menu().packModel.onPackClicked;
    menu().packModel.onPackClicked = [&] (const juce::File& f) { calls.add ("click"); clicked (f); };

    EXPECT_FALSE (bass.isPackShown());
    uitest::press (bass);
    EXPECT_EQ (calls, juce::StringArray ({ "click" }));
    EXPECT_TRUE (tile ("Bass").isPackShown());
    uitest::press (tile ("Bass")); // a shown pack only scrolls
    EXPECT_EQ (calls.size(), 1);

    uitest::click (tile ("Bass").eye);
    EXPECT_FALSE (tile ("Bass").isPackShown());
    EXPECT_FALSE (listedNames().contains ("Sub.kelo"));
    EXPECT_TRUE (processor.selectedPacks.isEmpty());
}

TEST_F (BrowserFixture, KeepsTheDarkLookWhateverItsOwnerSets)
{
    // The bar hands its own, themed look and feel to the window; the browser stays dark.
    PresetManagerLookAndFeel barLook;
    barLook.palette = makeLightPalette();
    window->setLookAndFeel (&barLook);

    const auto snapshot = window->createComponentSnapshot (window->getLocalBounds(), true, 1.0f);
    struct Probe { int x, y; juce::uint32 argb; };
    for (auto [x, y, argb] : { Probe { 1073, 44, 0xFF727272 },   // the bar between previous and next
                               Probe { 628, 600, 0xFF343434 },   // the divider right of the pack list
                               Probe { 1116, 30, 0xFF343434 } })  // the bar left of the colour filter
        EXPECT_EQ (snapshot.getPixelAt (x, y), juce::Colour (argb)) << x << "," << y;
    EXPECT_EQ (snapshot.getPixelAt (100, 100).getAlpha(), 0xD9);
    EXPECT_EQ (window->saveButton.getPresetLookAndFeel(), &window->lookAndFeel);

    window->setLookAndFeel (nullptr);
}

//==============================================================================
// The pack header: the bar's timer ticks pollWhileOpen; here it is ticked by hand.
TEST_F (BrowserFixture, PackHeaderFollowsTheScrolledListAndTheDisk)
{
    for (int i = 0; i < 30; ++i)
    {
        preset ("Bass", "Wobble " + juce::String (i).paddedLeft ('0', 2) + ".kelo");
        preset ("Pads", "Wash " + juce::String (i).paddedLeft ('0', 2) + ".kelo");
    }
    ASSERT_TRUE (listed ([&] (const LibraryListing& l)
                         { return l.getFiles (presets.getChildFile ("Bass")).size() == 31 && l.getFiles (presets.getChildFile ("Pads")).size() == 32; }));
    window->showPacks ({ presets.getChildFile ("Bass"), presets.getChildFile ("Pads") });
    auto& list = menu().presetList;
    auto& header = menu().packHeader;
    const auto rowHeight = PresetMenu::presetRowHeight;
    auto scrollTo = [&] (int row)
    {
        list.getViewport()->setViewPosition (0, row * rowHeight);
        window->pollWhileOpen();
    };

    // INIT, Bass, its 31 presets, Pads, its 32.
    ASSERT_EQ (menu().presetModel.packRowPositions, juce::Array<int> ({ 1, 33 }));
    struct Case { int firstRow; juce::String pack; };
    for (const auto& c : { Case { 0, {} }, Case { 1, {} }, Case { 2, "Bass" }, Case { 32, "Bass" }, Case { 33, {} },
                           Case { 34, "Pads" }, Case { 5, "Bass" }, Case { 0, {} } })
    {
        scrollTo (c.firstRow);
        ASSERT_EQ (list.getViewport()->getViewPositionY(), c.firstRow * rowHeight);
        EXPECT_EQ (header.getShownPack().getFileName(), c.pack) << c.firstRow;
        EXPECT_EQ (header.banner.isVisible(), c.pack.isNotEmpty()) << c.firstRow;
        if (c.pack.isNotEmpty())
        {
            EXPECT_EQ (header.banner.getFile().getFileName(), c.pack) << c.firstRow;
        }
        // The invisible column header makes room for the banner, so no row hides under it.
        EXPECT_EQ (list.getHeaderHeight(), c.pack.isEmpty() ? 0 : rowHeight) << c.firstRow;
    }
    EXPECT_EQ (header.banner.getBounds(), list.getBounds().withHeight (rowHeight).withWidth (622));

    // Another instance gives Pads a picture: the banner shows it at the next tick.
    scrollTo (34);
    auto rightEdge = [&]
    {
        const auto image = header.banner.createComponentSnapshot (header.banner.getLocalBounds(), true, 1.0f);
        return image.getPixelAt (image.getWidth() - 4, image.getHeight() / 2);
    };
    const auto before = rightEdge();
    const auto picture = library.getCustomImagesFolder().getChildFile ("Pads.png");
    browsertest::writePicture (picture, 300, 200, juce::Colours::lime);
    ASSERT_TRUE (listed ([&] (const LibraryListing& l) { return l.findPackImage ("Pads") == picture; }));
    window->pollWhileOpen();
    browsertest::waitForPicture (header.banner);
    const auto after = rightEdge();
    EXPECT_GT (after.getGreen(), before.getGreen() + 60);
    EXPECT_GT (after.getGreen(), after.getRed() + 60);

    // ... fills Pads and renames Bass: both lists follow without reopening.
    preset ("Pads", "Zither.kelo");
    ASSERT_TRUE (presets.getChildFile ("Bass").moveFileTo (presets.getChildFile ("Bass Two")));
    EXPECT_TRUE (uitest::pumpUntil ([&] { return listedNames().contains ("Zither.kelo") && ! listedNames().contains ("Wobble 00.kelo"); }));
    EXPECT_TRUE (menu().packModel.folders.contains (presets.getChildFile ("Bass Two")));
    EXPECT_FALSE (menu().packModel.folders.contains (presets.getChildFile ("Bass")));

    // Pads now sits at row 1: scrolled into its presets, the header names Pads again, not a stale pack.
    scrollTo (2);
    EXPECT_EQ (header.getShownPack(), presets.getChildFile ("Pads"));
}

TEST_F (BrowserFixture, FailedImportsAreListedInANoticeAndChangeNothing)
{
    // One good archive made by an export, three that must fail.
    const auto exports = incoming.getChildFile ("exports");
    exports.createDirectory();
    ASSERT_TRUE (PackArchive::exportPack (library, presets.getChildFile ("Pads"), exports).wasOk());
    const auto good = incoming.getChildFile ("Good.zkelo");
    ASSERT_TRUE (exports.getChildFile ("Pads.zkelo").moveFileTo (good));

    const auto broken = incoming.getChildFile ("Broken.zkelo");
    ASSERT_TRUE (broken.replaceWithText ("this is no zip at all"));
    const auto textOnly = incoming.getChildFile ("Notes.zkelo");
    {
        juce::ZipFile::Builder builder;
        const auto notes = incoming.getChildFile ("notes.txt");
        ASSERT_TRUE (notes.replaceWithText ("nothing to import"));
        builder.addFile (notes, 0, "notes.txt");
        juce::FileOutputStream out (textOnly);
        ASSERT_TRUE (builder.writeToStream (out, nullptr));
    }
    const auto gone = incoming.getChildFile ("Gone.zkelo"); // chosen, then removed before the import ran

    const auto before = snapshot();
    chosenFiles = { broken, good, textOnly, gone };
    uitest::click (window->importButton);

    // The good pack is in and shown; nothing else under the library changed.
    EXPECT_TRUE (presets.getChildFile ("Good/Air.kelo").existsAsFile());
    EXPECT_TRUE (menu().getShownPacks().contains (presets.getChildFile ("Good")));
    EXPECT_TRUE (processor.selectedPacks.contains (presets.getChildFile ("Good")));
    juce::StringArray unexpected;
    for (const auto& path : LibraryFixture::changes (before, snapshot()))
        if (! path.contains ("Good"))
            unexpected.add (path);
    // The scratch folder and the tags folder appear for the good pack's sake.
    EXPECT_EQ (unexpected, juce::StringArray ({ "settings/Vandrel 2/custom_tags", "settings/Vandrel 2/tmp_op" }))
        << unexpected.joinIntoString ("\n");

    // One line per skipped archive, in the order chosen, each naming its file.
    auto& notice = window->importNotice;
    ASSERT_TRUE (notice.isVisible());
    EXPECT_EQ (notice.getErrors(), window->getImportErrors());
    EXPECT_EQ (notice.getHeadline(), "3 archives were not imported");
    const auto lines = notice.getShownLines();
    ASSERT_EQ (lines.size(), 3);
    EXPECT_EQ (lines[0], "\"Broken.zkelo\" is no pack archive");
    EXPECT_EQ (lines[1], "\"Notes.zkelo\" holds no preset");
    EXPECT_EQ (lines[2], "\"Gone.zkelo\" cannot be found");

    // Drawn in the prompts' look, its lines inked in the refusal colour.
    const auto image = notice.createComponentSnapshot (notice.getLocalBounds(), true, 1.0f);
    EXPECT_EQ (image.getPixelAt (5, 5).getARGB(), juce::Colour (0xFF242424).getARGB());
    int inked = 0;
    for (int y = 60; y < 60 + 26 * 3; ++y)
        for (int x = 24; x < 609; ++x)
        {
            const auto p = image.getPixelAt (x, y);
            inked += p.getRed() > 150 && p.getGreen() > 80 && p.getBlue() < 100;
        }
    EXPECT_GT (inked, 200);

    // Another prompt replaces it; confirm closes it.
    uitest::click (window->saveButton);
    EXPECT_FALSE (notice.isVisible());
    chosenFiles = { broken };
    uitest::click (window->importButton);
    EXPECT_EQ (notice.getHeadline(), "1 archive was not imported");
    uitest::click (notice.confirmButton);
    EXPECT_FALSE (notice.isVisible());

    // The same archive again goes into a pack of its own beside "Good", and the
    // notice says so, in white.
    const auto beforeAgain = snapshot();
    chosenFiles = { good };
    uitest::click (window->importButton);
    ASSERT_TRUE (notice.isVisible());
    EXPECT_EQ (notice.getHeadline(), "1 archive was imported as a new pack");
    EXPECT_EQ (notice.getShownLines(), juce::StringArray ({ "\"Good.zkelo\" was imported as the new pack \"Good 2\"" }));
    EXPECT_TRUE (menu().getShownPacks().contains (presets.getChildFile ("Good 2")));
    for (const auto& path : LibraryFixture::changes (beforeAgain, snapshot()))
        EXPECT_TRUE (path.contains ("Good 2")) << path;
    const auto noteImage = notice.createComponentSnapshot (notice.getLocalBounds(), true, 1.0f);
    int white = 0, orange = 0;
    for (int y = 60; y < 60 + 26; ++y)
        for (int x = 24; x < 609; ++x)
        {
            const auto p = noteImage.getPixelAt (x, y);
            white += p.getRed() > 200 && p.getGreen() > 200 && p.getBlue() > 200;
            orange += p.getRed() > 150 && p.getGreen() > 80 && p.getBlue() < 100;
        }
    EXPECT_GT (white, 200);
    EXPECT_EQ (orange, 0);
    uitest::click (notice.confirmButton);

    // A clean import opens no notice.
    const auto fresh = incoming.getChildFile ("Fresh.zkelo");
    ASSERT_TRUE (good.copyFileTo (fresh));
    chosenFiles = { fresh };
    uitest::click (window->importButton);
    EXPECT_FALSE (notice.isVisible());
}

TEST (ImportNotice, FailuresComeFirstAndManyLinesEndInACount)
{
    ImportNoticePanel notice;
    juce::StringArray errors, notes;
    for (int i = 0; i < 9; ++i)
        errors.add ("\"" + juce::String (i) + ".zkelo\" is no pack archive");
    notes.add ("\"Leads.zkelo\" was imported as the new pack \"Leads 2\"");
    notes.add ("\"Pads.zkelo\" was imported as the new pack \"Pads 2\"");
    notice.setReport (errors, notes);
    EXPECT_EQ (notice.getHeadline(), "9 archives were not imported");
    const auto lines = notice.getShownLines();
    ASSERT_EQ (lines.size(), ImportNoticePanel::maxLines);
    EXPECT_EQ (lines[ImportNoticePanel::maxLines - 2], errors[ImportNoticePanel::maxLines - 2]);
    EXPECT_EQ (lines.strings.getLast(), "and 4 more");

    notice.setReport ({ errors[0] }, notes);
    EXPECT_EQ (notice.getHeadline(), "1 archive was not imported");
    juce::StringArray expected (errors[0]);
    expected.addArray (notes);
    EXPECT_EQ (notice.getShownLines(), expected);
    notice.setReport ({}, notes);
    EXPECT_EQ (notice.getHeadline(), "2 archives were imported as new packs");
}

TEST_F (BrowserFixture, MpePresetsCarryTheBadgeWithItsLettersCutOut)
{
    const auto warm = presets.getChildFile ("Pads/Warm.kelo"), air = presets.getChildFile ("Pads/Air.kelo");
    library.updateMpeMarker (warm, true);
    ASSERT_TRUE (listed ([&] (const LibraryListing& l) { return l.hasMpeMarker (warm); }));
    window->showPacks ({ presets.getChildFile ("Pads") });

    auto badgePixels = [&] (const juce::File& f)
    {
        auto* r = row (f);
        EXPECT_NE (r, nullptr);
        const auto image = r->createComponentSnapshot (r->getLocalBounds(), true, 1.0f);
        int light = 0, dark = 0;
        for (int y = (int) FileItemPreset::badgeY; y < (int) (FileItemPreset::badgeY + FileItemPreset::badgeH); ++y)
            for (int x = (int) FileItemPreset::badgeX; x < (int) (FileItemPreset::badgeX + FileItemPreset::badgeW); ++x)
            {
                const auto b = image.getPixelAt (x, y).getBrightness();
                light += b > 0.5f;
                dark += b < 0.15f;
            }
        return std::pair { light, dark };
    };

    const auto [light, dark] = badgePixels (warm);
    EXPECT_TRUE (row (warm)->usesMpe());
    EXPECT_GT (light, 200);  // the badge, white at 0.65 on the row
    EXPECT_GT (dark, 60);    // the letters and the corners let the row through
    EXPECT_EQ (badgePixels (air).first, 0);
}

} // namespace preset_browser_flow_test
