// The save dialog's pack chooser and the prompt panel, on a temporary library.
#include "BrowserTestSupport.h"
#include "UiTestSupport.h"
#include "PresetManager/browser/ConfirmActionPanel2.h"

namespace preset_save_dialog_test
{

using namespace PresetManager;

namespace
{
struct SaveDialogFixture : LibraryFixture
{
    juce::ScopedJuceInitialiser_GUI gui;
    SaveFlow flow { library };

    FileItemPackPreview* tileAt (ConfirmActionPanel2& dialog, int row, int column)
    {
        return dynamic_cast<FileItemPackPreview*> (dialog.packTable.getCellComponent (column, row));
    }
};
} // namespace

TEST_F (SaveDialogFixture, FiveUserPacksFillTwoRowsAndAChosenPackWithTheNameWarnsBeforeOverwriting)
{
    for (auto name : { "Echo", "alpha", "Bravo", "delta", "Charlie" })
        pack (name);
    pack ("1 - Essentials"); // a factory pack is never a save target
    preset ("Charlie", "Warm.kelo");

    ConfirmActionPanel2 dialog (library, flow);
    dialog.setBounds (0, 0, 800, 790);
    dialog.refreshFromPresetsFolder (library.listPacks());
    flow.open();
    ASSERT_TRUE (flow.confirmName ("Warm").isValid());

    ASSERT_EQ (dialog.packChooserModel.getNumRows(), 2);
    struct Cell { int row, column; const char* pack; };
    for (auto [row, column, name] : { Cell { 0, 1, "alpha" }, Cell { 0, 2, "Bravo" }, Cell { 0, 3, "Charlie" },
                                      Cell { 0, 4, "delta" }, Cell { 1, 1, "Echo" }, Cell { 1, 2, "" }, Cell { 1, 4, "" } })
    {
        auto* tile = tileAt (dialog, row, column);
        ASSERT_NE (tile, nullptr) << row << "/" << column;
        EXPECT_EQ (tile->getFile().getFileName(), juce::String (name)) << row << "/" << column;
    }
    EXPECT_EQ (dialog.getHeadline(), "Select where to save your preset");

    // Choosing the pack that holds Warm.kelo warns with the typed name; the tile is framed.
    uitest::press (*tileAt (dialog, 0, 3));
    EXPECT_EQ (dialog.getHeadline(), "are you sure you want to overwrite Warm?");
    EXPECT_EQ (dialog.getChosenPack(), presets.getChildFile ("Charlie").getFullPathName());
    EXPECT_TRUE (tileAt (dialog, 0, 3)->isSelected());
    EXPECT_FALSE (tileAt (dialog, 0, 1)->isSelected());

    // An empty cell chooses nothing.
    uitest::press (*tileAt (dialog, 1, 2));
    EXPECT_EQ (dialog.getChosenPack(), presets.getChildFile ("Charlie").getFullPathName());

    // Another pack without the file is a plain target again.
    uitest::press (*tileAt (dialog, 0, 1));
    EXPECT_EQ (dialog.getHeadline(), "Select where to save your preset");
}

TEST_F (SaveDialogFixture, EveryConfirmThatSavesNothingSaysWhy)
{
    const auto mine = pack ("Mine");
    const auto gone = pack ("Gone");
    const auto factory = pack ("2 - Motion");
    browsertest::FakeProcessor processor;

    // What the pack step says for each pack it must not save into, with the name typed or not.
    struct Case { const char* typed; juce::File chosen; std::function<void()> before; juce::String note; };
    const Case cases[] = {
        { "Lead", {}, {}, SaveFlow::noPackChosen },
        { "Lead", factory, {}, SaveFlow::factoryPackChosen },
        { "Lead", gone, [&] { gone.deleteRecursively(); }, SaveFlow::packGone },
        { nullptr, mine, {}, "please type a name first" },
    };
    for (const auto& c : cases)
    {
        flow.open();
        if (c.typed != nullptr)
        {
            ASSERT_TRUE (flow.confirmName (c.typed).isValid());
        }
        if (c.chosen != juce::File())
            flow.choosePack (c.chosen);
        if (c.before)
            c.before();
        EXPECT_EQ (flow.confirm (processor), SaveFlow::Outcome::notReady) << c.note;
        EXPECT_EQ (flow.getNote(), c.note);
    }
    EXPECT_TRUE (processor.calls.isEmpty());

    // A pack that may be saved into: choosing it answers the refusal, the save goes ahead.
    flow.open();
    ASSERT_TRUE (flow.confirmName ("Lead").isValid());
    EXPECT_EQ (flow.confirm (processor), SaveFlow::Outcome::notReady);
    EXPECT_EQ (flow.getNote(), SaveFlow::noPackChosen);
    flow.choosePack (mine);
    EXPECT_TRUE (flow.getNote().isEmpty());
    EXPECT_EQ (flow.confirm (processor), SaveFlow::Outcome::saved);
    EXPECT_TRUE (flow.getNote().isEmpty());
    EXPECT_TRUE (mine.getChildFile ("Lead.kelo").existsAsFile());
}

TEST_F (SaveDialogFixture, OneConfirmAfterTheOverwriteQuestionSaves)
{
    const auto charlie = pack ("Charlie");
    const auto warm = preset ("Charlie", "Warm.kelo", "<Vandrel2 old=\"1\"/>");
    browsertest::FakeProcessor processor;

    flow.open();
    ASSERT_TRUE (flow.confirmName ("Warm").isValid());
    flow.choosePack (charlie);
    EXPECT_EQ (flow.getOverwriteText(), "are you sure you want to overwrite Warm?");
    EXPECT_EQ (flow.confirm (processor), SaveFlow::Outcome::saved);
    EXPECT_EQ (warm.loadFileAsString(), "<Vandrel2 version=\"2.2\"/>");
    EXPECT_FALSE (flow.hasOverwriteWarning());

    // A file of the name that turned up after the pack was chosen: asked about first, kept till then.
    flow.open();
    ASSERT_TRUE (flow.confirmName ("Late").isValid());
    flow.choosePack (charlie);
    EXPECT_FALSE (flow.hasOverwriteWarning());
    const auto late = preset ("Charlie", "Late.kelo", "<Vandrel2 theirs=\"1\"/>");
    processor.calls.clear();
    EXPECT_EQ (flow.confirm (processor), SaveFlow::Outcome::confirmAgain);
    EXPECT_EQ (flow.getOverwriteText(), "are you sure you want to overwrite Late?");
    EXPECT_EQ (late.loadFileAsString(), "<Vandrel2 theirs=\"1\"/>");
    EXPECT_TRUE (processor.calls.isEmpty());
    EXPECT_EQ (flow.confirm (processor), SaveFlow::Outcome::saved);
    EXPECT_EQ (late.loadFileAsString(), "<Vandrel2 version=\"2.2\"/>");
}

TEST_F (SaveDialogFixture, ThePackStepMakesANewPackUnlessItsNameIsTaken)
{
    pack ("Keys");
    pack ("1 - Essentials");
    library.getCustomImagesFolder().createDirectory();
    browsertest::writePicture (library.getCustomImagesFolder().getChildFile ("Old.png"), 8, 8, juce::Colours::red);
    flow.open();
    ASSERT_TRUE (flow.confirmName ("Lead").isValid());

    struct Case { const char* typed; const char* note; };
    for (auto [typed, note] : { Case { "", "please type a name" }, Case { "keys", "a pack of this name exists already" },
                                Case { "anniversary", "a pack of this name exists already" },
                                Case { "subeffect", "this name is reserved" }, Case { "con", "this name is reserved by the system" } })
    {
        const auto before = snapshot();
        EXPECT_FALSE (flow.makePack (typed)) << typed;
        EXPECT_EQ (flow.getNote(), note) << typed;
        EXPECT_EQ (flow.getChosenPack(), juce::File()) << typed;
        EXPECT_TRUE (changes (before, snapshot()).isEmpty()) << typed;
    }

    // Only an image left behind under the name does not stand in the way; the pack is chosen.
    ASSERT_TRUE (flow.makePack ("  Old "));
    EXPECT_TRUE (flow.getNote().isEmpty());
    EXPECT_EQ (flow.getChosenPack(), presets.getChildFile ("Old"));
    EXPECT_TRUE (presets.getChildFile ("Old").isDirectory());
    EXPECT_FALSE (flow.hasOverwriteWarning());
    EXPECT_EQ (flow.getTarget(), presets.getChildFile ("Old/Lead.kelo"));
}

TEST_F (SaveDialogFixture, TilesCutTheCentredSquareOnceAndShowAReplacedPictureAtOnce)
{
    const auto pads = pack ("Pads");
    const auto custom = library.getCustomImagesFolder().getChildFile ("Pads.png");
    browsertest::writePicture (custom, 300, 200, juce::Colours::red);

    FileItemPackPreview tile (library);
    tile.setFile (pads);
    tile.setBounds (0, 0, 160, 178);
    const auto& picture = browsertest::waitForPicture (tile).getPicture();
    EXPECT_EQ (picture.square, juce::Rectangle<int> (50, 0, 200, 200));
    // Scaled to what the tile draws, never kept at full size.
    EXPECT_EQ (picture.tile.getWidth(), PackPictureSize::forScale (1.0f).tileSide);
    const auto scaled = picture.tile;

    // An unchosen tile is dimmed, the chosen one is not.
    EXPECT_LT (uitest::pixelAt (tile, 80, 60).getRed(), 0x70);
    tile.setSelected (true);
    EXPECT_EQ (uitest::pixelAt (tile, 80, 60), juce::Colours::red);
    tile.setSelected (false);

    // The same file again is not scaled again.
    tile.setFile (pads);
    EXPECT_EQ (tile.getPicture().getPicture().tile.getPixelData(), scaled.getPixelData());

    // A portrait picture keeps the strip from half the difference to its right edge.
    browsertest::writePicture (custom, 100, 160, juce::Colours::blue);
    tile.onImageChanged (custom);
    const auto& portrait = browsertest::waitForPicture (tile).getPicture();
    EXPECT_EQ (portrait.square, juce::Rectangle<int> (30, 0, 70, 160));
    EXPECT_EQ (portrait.tile.getPixelAt (10, 10), juce::Colours::blue);

    // A file that claims a huge picture is never decoded.
    juce::MemoryOutputStream png;
    const juce::uint8 header[] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                   0, 0, 0x9c, 0x40, 0, 0, 0x9c, 0x40, 8, 2, 0, 0, 0 };
    custom.replaceWithData (header, sizeof (header));
    tile.onImageChanged (custom);
    EXPECT_FALSE (browsertest::waitForPicture (tile).getPicture().isValid());
}

TEST_F (SaveDialogFixture, PromptKeepsItsTextLimitAndCancelClearsIt)
{
    ConfirmActionPanel prompt;
    prompt.setBounds (0, 0, 653, 790);
    prompt.textBox.setVisible (true);
    prompt.setVisible (true);

    prompt.textBox.setText (juce::String::repeatedString ("x", 33));
    prompt.textBox.moveCaretToEnd();
    prompt.textBox.insertTextAtCaret ("y");
    EXPECT_EQ (prompt.textBox.getText().length(), ConfirmActionPanel::maxNameLength);

    prompt.showRefusal ("a name cannot hold /");
    EXPECT_EQ (prompt.getRefusal(), "a name cannot hold /");
    EXPECT_EQ (prompt.textBox.getText().length(), 33); // the refused text stays for editing
    prompt.textBox.setText ("ok", true);
    uitest::deliverPostedCalls();
    EXPECT_TRUE (prompt.getRefusal().isEmpty());

    prompt.cancelButton.triggerClick();
    uitest::deliverPostedCalls();
    EXPECT_TRUE (prompt.textBox.isEmpty());
    EXPECT_FALSE (prompt.isVisible());
}

} // namespace preset_save_dialog_test
