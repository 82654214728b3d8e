// Single-effect presets: files on disk, the popup's list, and the card's load
// and save, in the test run's own data folder.
#include "CardsFixture.h"
#include "Source/ui/cards/EffectPresetFiles.h"
#include "support/SpecialFiles.h"

namespace effect_presets_test
{

namespace
{
// An ASSERT that fails here leaves this helper only; the test that called it goes on, with the
// failure recorded.
void writeText (const juce::File& f, const juce::String& text)
{
    // The card makes its folder on the file thread meanwhile.
    ASSERT_TRUE (kelo::makeFolder (f.getParentDirectory()));
    ASSERT_TRUE (f.replaceWithText (text));
}
} // namespace

TEST (EffectPresetFiles, ListsKeloFilesInUpperCasedOrderAndSizesTheList)
{
    const auto folder = EffectPresetFiles::getFolder (18);
    EXPECT_EQ (folder.getFileName(), "Retro Reverb");
    EXPECT_EQ (folder.getParentDirectory().getFileName(), "subeffect");
    EXPECT_EQ (EffectPresetFiles::getFolder (28), juce::File());
    EXPECT_EQ (EffectPresetFiles::getFolder (-1), juce::File());
    EXPECT_TRUE (EffectPresetFiles::list (folder).isEmpty()); // missing folder

    for (auto name : { "c.kelo", "B.kelo", "a.kelo", "notes.txt", "D.KELO" })
        writeText (folder.getChildFile (name), "<x/>");
    folder.getChildFile ("sub.kelo").createDirectory();
    // Named like presets, but no file to read: a FIFO and a link to a device.
    special_files::make (special_files::Kind::fifo, folder.getChildFile ("pipe.kelo"));
    special_files::make (special_files::Kind::deviceLink, folder.getChildFile ("zero.kelo"));
    juce::StringArray names;
    for (const auto& f : EffectPresetFiles::list (folder))
        names.add (f.getFileName());
    // Upper-casing puts a before B and c before D; a plain comparison of characters would give B,
    // D, a, c. D.KELO shows that the extension is matched without regard to case.
    EXPECT_EQ (names, (juce::StringArray { "a.kelo", "B.kelo", "c.kelo", "D.KELO" }));
    folder.getParentDirectory().deleteRecursively();

    // Up to six files the list is as tall as the viewport, so it has nothing to scroll; the
    // seventh makes it 350 against 292.
    struct Case { int files, viewport, height; };
    for (const auto& c : { Case { 0, 292, 292 }, Case { 7, 292, 350 }, Case { 40, 292, 1681 }, Case { 6, 292, 292 } })
        EXPECT_EQ (EffectPresetFiles::listHeight (c.files, c.viewport), c.height) << c.files;
}

TEST (EffectPresetFiles, TheReservedNameIsCheckedAfterTheExtensionIsAdded)
{
    const juce::File dir ("/tmp/x");
    struct Case { const char* chosen; const char* written; bool reserved; };
    for (const auto& c : { Case { "Default.kelo", "Default.kelo", true }, Case { "Default", "Default.kelo", true },
                           Case { "default.kelo", "default.kelo", false }, Case { "Warm", "Warm.kelo", false },
                           Case { "Warm.KELO", "Warm.KELO", false } })
    {
        // Default typed without an extension would be written as Default.kelo, so the reserved
        // check needs the completed name. An extension already there is kept in its own case, as
        // with Warm.KELO. The check itself minds case, so default.kelo is free to use.
        const auto file = EffectPresetFiles::withExtension (dir.getChildFile (c.chosen));
        EXPECT_EQ (file.getFileName(), c.written);
        EXPECT_EQ (EffectPresetFiles::isReserved (file), c.reserved) << c.chosen;
    }
}

TEST_F (CardsFixture, TheRootElementIsTheDisplayNameWithoutSpacesAndPlusSpelled)
{
    openCoded();
    // The position in the array is the effect's id, for instance 21 for PitchPlus, so it needs an
    // entry for each id in the same order. The tree type becomes an XML element name when a preset
    // is written, and such a name may contain neither a space nor a plus sign.
    const char* roots[] = { "Autopan", "Bitcrusher", "DigitalChorus", "Delay", "Distortion", "Filter12", "Filter24",
                            "Flanger", "Noise", "OSC", "OTT", "Phaser", "Pitch", "Pump", "Reverb", "Spread", "Tremolo",
                            "Utility", "RetroReverb", "Comp", "Warp", "PitchPlus", "Reverser", "Loop", "Speaker",
                            "AnalogChorus", "EQ", "ModFilter" };
    for (int id = 0; id < NumProcessorIds; ++id)
    {
        const auto tree = processor->createModuleState (id);
        EXPECT_EQ (tree.getType().toString(), roots[id]);
        EXPECT_EQ ((int) tree.getProperty ("id"), id);
    }
}

TEST_F (CardsFixture, ASavedPresetIsListedAndLoadsBackAndDefaultResets)
{
    openCoded();
    state().setValue ("Proc", chain ({ 3, -1, -1, -1, -1, -1, -1 }));
    auto& c = card (0);
    auto& map = processor->getParameterMap();
    const auto folder = EffectPresetFiles::getFolder (3);
    // Made when the card received the effect, on the module's file thread.
    EXPECT_TRUE (uitest::pumpUntil ([&] { return folder.isDirectory(); }));

    map.setValue ("DelGainC", 12.0f);
    // Stands in for the file dialog. The name comes back without an extension and Short.kelo is
    // expected on disk, so the save has to add it. The folder is captured by value because the
    // hook belongs to the class and isn't tied to this scope.
    EffectCard::chooseFileForTests = [folder] { return folder.getChildFile ("Short"); };
    c.chooseEffectPresetFile();
    const auto file = folder.getChildFile ("Short.kelo");
    ASSERT_TRUE (file.existsAsFile());
    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Delay id=\"3\""));
    EXPECT_TRUE (text.contains ("<PARAMSv2>") && text.contains ("<CPARAMSv2>"));

    auto* popup = c.getPresetPopup();
    ASSERT_NE (popup, nullptr);
    // triggerClick posts the click instead of running it, so the popup opens only when the posted
    // calls are delivered.
    c.presetButton.triggerClick();
    uitest::deliverPostedCalls();
    ASSERT_TRUE (popup->isVisible());
    EXPECT_EQ (popup->getList().rowLabel (1), "Short");
    EXPECT_EQ (popup->getList().getHeight(), 292);

    map.setValue ("DelGainC", 80.0f);
    c.loadEffectPreset (file);
    EXPECT_NEAR (map.getValue ("DelGainC"), 12.0f, 0.01f);
    EXPECT_FALSE (popup->isVisible());

    // An empty file stands for the defaults, and the gain returns to 50 rather than keeping the 12
    // just loaded.
    c.loadEffectPreset ({});
    EXPECT_NEAR (map.getValue ("DelGainC"), 50.0f, 0.01f);
}

TEST_F (CardsFixture, OldSectionNamesLoadAndUnreadableFilesChangeNothing)
{
    openCoded();
    state().setValue ("Proc", chain ({ 3, -1, -1, -1, -1, -1, -1 }));
    auto& map = processor->getParameterMap();
    const auto folder = EffectPresetFiles::getFolder (3);

    const auto old = folder.getChildFile ("old.kelo");
    writeText (old, "<Delay id=\"3\" version=\"0.3\"><PARAMS><PARAM id=\"DelGainC\" value=\"33\"/></PARAMS><CPARAMS/></Delay>");
    card (0).loadEffectPreset (old);
    EXPECT_NEAR (map.getValue ("DelGainC"), 33.0f, 0.01f);

    // The first text breaks off after the value 70, so a reader that applied what it had parsed so
    // far would leave 70 instead of 33.
    for (auto text : { "<Delay id=\"3\"><PARAMS><PARAM id=\"DelGainC\" value=\"70", "not xml at all", "" })
    {
        const auto broken = folder.getChildFile ("broken.kelo");
        writeText (broken, text);
        card (0).loadEffectPreset (broken);
        EXPECT_NEAR (map.getValue ("DelGainC"), 33.0f, 0.01f) << text;
    }
    card (0).loadEffectPreset (folder.getChildFile ("missing.kelo"));
    EXPECT_NEAR (map.getValue ("DelGainC"), 33.0f, 0.01f);
    for (auto kind : special_files::allKinds())
    {
        const auto odd = folder.getChildFile ("odd.kelo");
        // Each kind takes the same path in turn, so the entry is removed at the end of each pass
        // to make room for the next. Opening a FIFO for reading normally blocks until something
        // writes to it, so a load that simply opened it could hang the test.
        special_files::make (kind, odd);
        card (0).loadEffectPreset (odd);
        EXPECT_NEAR (map.getValue ("DelGainC"), 33.0f, 0.01f) << special_files::describe (kind);
        special_files::remove (odd);
    }

    // Another effect's file changes nothing either.
    const auto other = folder.getChildFile ("other.kelo");
    // The entry names a Delay parameter on purpose: without a check that the file belongs to the
    // card's effect, the gain would jump from 33 to 90.
    writeText (other, "<Pump id=\"13\"><PARAMSv2><PARAM id=\"DelGainC\" value=\"90\"/></PARAMSv2><CPARAMSv2/></Pump>");
    card (0).loadEffectPreset (other);
    EXPECT_NEAR (map.getValue ("DelGainC"), 33.0f, 0.01f);
}

TEST_F (CardsFixture, DefaultIsRefusedAndADialogAnsweredAfterTheCardChangedWritesTheCapturedEffect)
{
    openCoded();
    state().setValue ("Proc", chain ({ 3, -1, -1, -1, -1, -1, -1 }));
    auto& c = card (0);
    const auto delays = EffectPresetFiles::getFolder (3);
    int refusals = 0;
    EffectCard::refusalNoticeForTests = [&refusals] { ++refusals; };

    // The target keeps the id, the folder and the popup as they were when the dialog opened, so a
    // late answer doesn't depend on what the card shows by then. The popup is held by a pointer
    // that turns null once the component is deleted.
    const EffectCard::SaveTarget target { 3, delays, c.getPresetPopup() };
    EXPECT_EQ (c.saveEffectPreset (delays.getChildFile ("Default.kelo"), target), EffectCard::SaveResult::refused);
    EXPECT_EQ (c.saveEffectPreset (delays.getChildFile ("Default"), target), EffectCard::SaveResult::refused);
    EXPECT_EQ (refusals, 2);
    // Comes before default.kelo is written, since a file system that ignores case would report
    // that file under this name as well.
    EXPECT_FALSE (delays.getChildFile ("Default.kelo").exists());
    EXPECT_EQ (c.saveEffectPreset ({}, target), EffectCard::SaveResult::cancelled);
    EXPECT_EQ (c.saveEffectPreset (delays.getChildFile ("default.kelo"), target), EffectCard::SaveResult::written);

    // The card takes another effect while the dialog is open: its popup is gone,
    // and the answer still writes the delay's values where the dialog pointed.
    processor->getParameterMap().setValue ("DelGainC", 21.0f);
    state().setValue ("Proc", chain ({ 13, -1, -1, -1, -1, -1, -1 }));
    ASSERT_EQ (target.popup.getComponent(), nullptr);
    EXPECT_EQ (c.saveEffectPreset (delays.getChildFile ("Late"), target), EffectCard::SaveResult::written);
    const auto written = EffectPresetFiles::read (delays.getChildFile ("Late.kelo"));
    EXPECT_EQ (written.getType().toString(), "Delay");
    EXPECT_TRUE (written.getChildWithName ("PARAMSv2").getChildWithProperty ("id", "DelGainC").isValid());
}

TEST_F (CardsFixture, ThePopupClosesOnPressesOutsideItsListAndTheStripActs)
{
    openCoded();
    state().setValue ("Proc", chain ({ 3, -1, -1, -1, -1, -1, -1 }));
    auto& c = card (0);
    auto* popup = c.getPresetPopup();
    ASSERT_NE (popup, nullptr);
    EXPECT_EQ (popup->getViewport().getBounds(), juce::Rectangle<int> (-3, 0, 335, 292));
    EXPECT_EQ (popup->getCloseArea(), juce::Rectangle<int> (2, 295, 162, 43));
    EXPECT_EQ (popup->getSaveArea(), juce::Rectangle<int> (164, 295, 162, 43));

    c.presetButton.triggerClick();
    uitest::deliverPostedCalls();
    ASSERT_TRUE (popup->isVisible());
    // The card receives presses of other components and tells them apart by where they landed: the
    // popup's own list keeps it open, another card closes it.
    c.mouseDown (uitest::mouseEvent (popup->getList()));
    EXPECT_TRUE (popup->isVisible());
    c.mouseDown (uitest::mouseEvent (card (1)));
    EXPECT_FALSE (popup->isVisible());

    c.presetButton.triggerClick();
    uitest::deliverPostedCalls();
    popup->mouseMove (uitest::mouseEvent (*popup, {}, { 50.0f, 310.0f }));
    // The point (50, 310) lies in the close area, which reaches from (2, 295) to (164, 338); the
    // save area begins at x 164.
    popup->mouseDown (uitest::mouseEvent (*popup, juce::ModifierKeys::leftButtonModifier, { 50.0f, 310.0f }));
    EXPECT_FALSE (popup->isVisible());
}

} // namespace effect_presets_test
