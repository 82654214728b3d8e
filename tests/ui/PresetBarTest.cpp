#include "ContactSheet.h"
#include "EditorFixture.h"
#include "PresetManager/PresetBrowserLink.h"
#include "PresetManager/browser/PresetWindowMenu.h"
#include "Source/ui/EditorResources.h"
#include "Source/ui/UrlOpener.h"

namespace preset_bar_test
{

using PresetManager::PresetLibrary;
using Bar = PresetManager::PresetManager;

namespace
{
/** Pumps the message loop until the condition holds; false after a generous bound. */
template <typename Condition>
bool pumpUntil (Condition condition)
{
    for (int i = 0; i < 200 && ! condition(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    return condition();
}

juce::File writePreset (const juce::String& relativePath)
{
    auto file = Vandrel2::getPresetsFolder().getChildFile (relativePath);
    file.getParentDirectory().createDirectory();
    // One entry of ours: a preset that names nothing of the processor's does not load.
    file.replaceWithText ("<Vandrel2 version=\"" + Vandrel2::getVersionString() + "\"><PARAMSv2><PARAM id=\"Mix\" value=\"80\"/></PARAMSv2></Vandrel2>");
    return file;
}
} // namespace

TEST (PresetBarName, FileNamesShowWithoutExtensionAndLongOnesAreCut)
{
    const juce::String name32 = juce::String::repeatedString ("x", 32);
    const juce::String accented33 = juce::String::repeatedString (juce::CharPointer_UTF8 ("\xc3\xa9"), 33);
    struct Case { juce::String fileName, shown; };
    const Case cases[] = {
        { "00 INIT.kelo", "INIT" },
        { "00 init.kelo", "00 init" },         // only the exact name becomes INIT
        { "00 INIT", "INIT" },
        { "Lead.v2.kelo", "Lead.v2" },         // only the last extension goes
        { ".kelo", ".kelo" },                  // a leading dot is no extension
        { name32 + ".kelo", name32 },          // 32 kept whole
        { name32 + "y.kelo", juce::String::repeatedString ("x", 27) + ".." },
        { accented33 + ".kelo", juce::String::repeatedString (juce::CharPointer_UTF8 ("\xc3\xa9"), 27) + ".." },
    };
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory);
    for (const auto& c : cases)
        EXPECT_EQ (Bar::shortenForBar (Bar::getDisplayName (folder.getChildFile (c.fileName))), c.shown) << c.fileName;

    EXPECT_EQ (Bar::getDisplayName ({}), "");
}

TEST (PresetBarName, EveryShownNameFitsTheNameArea)
{
    for (const auto* name : { "INIT", "Massive Wobbling Bass Drone MkII", "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
                              "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW" })
    {
        const auto text = Bar::shortenForBar (name);
        EXPECT_LE (Bar::getNameFont (text).getStringWidthFloat (text), (float) Bar::nameWidth) << name;
    }
    EXPECT_FLOAT_EQ (Bar::getNameFont ("INIT").getHeight(), 25.2f);
}

//==============================================================================
TEST_F (EditorFixture, PresetBarFollowsTheCurrentPresetAndShowsInitAfterLoadInit)
{
    const auto lead = writePreset ("Mine/Lead.kelo");
    open();
    auto& bar = root().presetBar;

    processor->setCurrentPreset (lead.getFullPathName());
    EXPECT_TRUE (pumpUntil ([&] { return bar.getShownName() == "Lead"; }));
    EXPECT_EQ (bar.currentFile, lead);

    processor->loadInitPreset();
    EXPECT_TRUE (pumpUntil ([&] { return bar.getShownName() == "INIT"; }));
    EXPECT_EQ (bar.currentFile.getFileName(), "00 INIT.kelo");
}

TEST_F (EditorFixture, PresetBarSelectsEveryPackWhenNoStoredPackExists)
{
    writePreset ("Alpha/a.kelo");
    writePreset ("Beta/b.kelo");
    processor = std::make_unique<Vandrel> (bareEffect);
    state().setValue ("Packs", Vandrel2::getPresetsFolder().getChildFile ("Gone").getFullPathName());
    uitest::asUserWhoSawTheTour();
    editor.reset (dynamic_cast<VandrelEditor*> (processor->createEditor()));

    const auto library = PresetLibrary::fromPlatform();
    EXPECT_EQ (processor->getSelectedPacks(), library.listPacks());
    EXPECT_EQ (library.listPacks().size(), 2);
    // The start-up pass tags every preset, on a thread of its own.
    EXPECT_TRUE (pumpUntil ([&] { return library.readTagText (Vandrel2::getPresetsFolder().getChildFile ("Alpha/a.kelo")) == "g"; }));
}

TEST_F (EditorFixture, PresetBarStepsThroughTheShownPacksOnDisk)
{
    const auto a1 = writePreset ("Alpha/a1.kelo");
    const auto a2 = writePreset ("Alpha/a2.kelo");
    Vandrel2::getPresetsFolder().getChildFile ("Beta").createDirectory(); // an empty pack does not stop the stepping
    const auto c1 = writePreset ("Gamma/c1.kelo");
    writePreset ("Gamma/notes.txt");
    open();
    auto& bar = root().presetBar;
    const auto init = PresetLibrary::fromPlatform().getInitPreset();

    processor->loadInitPreset();
    ASSERT_TRUE (pumpUntil ([&] { return bar.currentFile == init; }));

    // Each step loads the file and makes it current, so the next one starts from it.
    struct Step { juce::Button* button; juce::File expected; };
    const Step steps[] = {
        { &bar.nextButton, a1 }, { &bar.nextButton, a2 }, { &bar.nextButton, c1 }, { &bar.nextButton, init },
        { &bar.nextButton, a1 }, { &bar.previousButton, init }, { &bar.previousButton, init },
        { &bar.nextButton, a1 }, { &bar.nextButton, a2 }, { &bar.nextButton, c1 }, { &bar.previousButton, a2 },
    };
    int i = 0;
    for (const auto& step : steps)
    {
        uitest::click (*step.button);
        EXPECT_EQ (processor->getCurrentPresetFile(), step.expected) << "step " << i;
        EXPECT_EQ (bar.currentFile, step.expected) << "step " << i++;
    }
}

TEST_F (EditorFixture, APresetThatDoesNotLoadIsNeitherCurrentNorShownAndSteppingGoesPastIt)
{
    const auto a1 = writePreset ("Alpha/a1.kelo");
    const auto a2 = Vandrel2::getPresetsFolder().getChildFile ("Alpha/a2.kelo");
    ASSERT_TRUE (a2.replaceWithText ("<Vandrel2><PARAMSv2><PARAM id=\"Mix\""));
    const auto a3 = writePreset ("Alpha/a3.kelo");
    open();
    auto& bar = root().presetBar;
    auto* window = dynamic_cast<PresetManager::PresetWindowMenu*> (&root().presetBrowser);
    ASSERT_NE (window, nullptr);
    const auto& list = window->presetMenu.presetModel;

    ASSERT_TRUE (window->loadPreset (a1));
    const auto before = processor->getParameterMap().getValue ("Mix");
    EXPECT_FALSE (window->loadPreset (a2));
    EXPECT_EQ (processor->getCurrentPresetFile(), a1);
    EXPECT_EQ (processor->getCurrentPresetRecord(), a1);
    EXPECT_EQ (bar.currentFile, a1);
    EXPECT_EQ (bar.getShownName(), "a1");
    EXPECT_EQ (list.currentPresetPath, a1.getFullPathName());
    EXPECT_FLOAT_EQ (processor->getParameterMap().getValue ("Mix"), before);

    // Next goes on past the damaged preset instead of trying it again and again.
    uitest::click (bar.nextButton);
    EXPECT_EQ (bar.currentFile, a3);
    uitest::click (bar.previousButton);
    EXPECT_EQ (bar.currentFile, a1);

    // Mended, the same row loads.
    writePreset ("Alpha/a2.kelo");
    EXPECT_TRUE (window->loadPreset (a2));
    EXPECT_EQ (processor->getCurrentPresetFile(), a2);
    EXPECT_EQ (list.currentPresetPath, a2.getFullPathName());

    // Without its file, INIT is the built-in reset and becomes current all the same.
    const auto init = PresetLibrary::fromPlatform().getInitPreset();
    ASSERT_TRUE (init.deleteFile());
    EXPECT_TRUE (window->loadPreset (init));
    EXPECT_EQ (processor->getCurrentPresetFile(), init);
    EXPECT_EQ (bar.currentFile, init);
}

TEST_F (EditorFixture, ADeletedPresetIsNamedNoMoreAndTheSoundStays)
{
    const auto lead = writePreset ("Mine/Lead.kelo");
    open();
    auto& bar = root().presetBar;
    auto* window = dynamic_cast<PresetManager::PresetWindowMenu*> (&root().presetBrowser);
    ASSERT_NE (window, nullptr);
    // The name's pixels: the bar draws nothing else between its separators.
    const auto inkedPixels = [&bar]
    {
        const auto image = bar.createComponentSnapshot (bar.getLocalBounds(), true, 1.0f);
        int inked = 0;
        for (int x = 101; x < 439; ++x)
            for (int y = 4; y < 28; ++y)
                inked += image.getPixelAt (x, y).getAlpha() > 0x40 ? 1 : 0;
        return inked;
    };

    // The only preset of the list, loaded and then deleted in the browser: no other row loads after it.
    bar.openBrowser();
    ASSERT_TRUE (window->loadPreset (lead));
    ASSERT_TRUE (uitest::pumpUntil ([&] { return bar.getShownName() == "Lead"; }));
    EXPECT_GT (inkedPixels(), 40);
    const auto mix = processor->getParameterMap().getValue ("Mix");
    uitest::click (window->deleteButton);
    uitest::click (window->deletePresetPrompt.confirmButton);
    ASSERT_FALSE (lead.existsAsFile());
    EXPECT_TRUE (uitest::pumpUntil ([&] { return bar.getShownName().isEmpty(); }));
    EXPECT_EQ (inkedPixels(), 0) << "the bar still names a deleted preset";
    contactsheet::save (root().createComponentSnapshot ({ 440, 0, 720, 60 }, true, 2.0f), "preset-bar-deleted.png");
    // The state sounds as before and still records what it came from; only the bar names no file.
    EXPECT_FLOAT_EQ (processor->getParameterMap().getValue ("Mix"), mix);
    EXPECT_EQ (processor->getCurrentPresetFile(), lead);

    // Deleted elsewhere (a file manager, another instance): the bar follows within a second or so.
    const auto pad = writePreset ("Mine/Pad.kelo");
    ASSERT_TRUE (window->loadPreset (pad));
    ASSERT_TRUE (uitest::pumpUntil ([&] { return bar.getShownName() == "Pad"; }));
    ASSERT_TRUE (pad.deleteFile());
    EXPECT_TRUE (uitest::pumpUntil ([&] { return bar.getShownName().isEmpty(); }));
    // Put back, it is named again.
    writePreset ("Mine/Pad.kelo");
    EXPECT_TRUE (uitest::pumpUntil ([&] { return bar.getShownName() == "Pad"; }));

    // INIT is the built-in reset: named with or without its file.
    ASSERT_TRUE (PresetLibrary::fromPlatform().getInitPreset().deleteFile());
    processor->loadInitPreset();
    EXPECT_TRUE (uitest::pumpUntil ([&] { return bar.getShownName() == "INIT"; }));
}

TEST_F (EditorFixture, PresetBarOpensAndClosesItsBrowser)
{
    open();
    auto& bar = root().presetBar;
    int opened = 0, closed = 0;
    bar.onBrowserOpened = [&] { ++opened; };
    bar.onBrowserClosed = [&] { ++closed; };

    EXPECT_FALSE (root().presetBrowser.isVisible());
    EXPECT_EQ (root().presetBrowser.getParentComponent(), &root());
    uitest::click (bar.nameButton);
    EXPECT_TRUE (root().presetBrowser.isVisible());
    EXPECT_TRUE (bar.browserCloseButton.isVisible());
    EXPECT_FALSE (bar.browserOpenButton.isVisible());
    uitest::click (bar.nameButton);
    EXPECT_FALSE (root().presetBrowser.isVisible());
    EXPECT_TRUE (bar.browserOpenButton.isVisible());

    // Save opens it also when it is open already, and never counts as opened.
    uitest::click (bar.saveButton);
    uitest::click (bar.saveButton);
    EXPECT_TRUE (root().presetBrowser.isVisible());
    EXPECT_TRUE (bar.browserCloseButton.isVisible());
    uitest::click (bar.browserCloseButton);
    EXPECT_FALSE (root().presetBrowser.isVisible());
    EXPECT_EQ (opened, 1);
    EXPECT_EQ (closed, 2);
}

TEST_F (EditorFixture, TheEditorGivesThePresetLibraryItsArtAndItsLinkOpener)
{
    // Whatever happens below, the next test finds the art and the opener as the test entry point left them.
    struct Restore
    {
        ~Restore()
        {
            UrlOpener::setOpenerForTests ({});
            PresetManager::setPresetArt (EditorResources::getPresetLibraryArt());
        }
    } restore;

    // Without the editor's art every icon of the library would be an empty drawable.
    PresetManager::setPresetArt ({});
    open();
    EXPECT_EQ (PresetManager::getPresetArt().getSvgText ("pm-save.svg"), EditorResources::getSvgText ("pm-save.svg"));
    EXPECT_GT (root().presetBar.lookAndFeel.saveIcon->getNumChildComponents(), 0);

    // The browser's shop link goes through the editor's link opener.
    juce::StringArray opened;
    UrlOpener::setOpenerForTests ([&] (const juce::String& a) { opened.add (a); return true; });
    auto* window = dynamic_cast<PresetManager::PresetWindowMenu*> (&root().presetBrowser);
    ASSERT_NE (window, nullptr);
    uitest::click (window->shopTextButton);
    ASSERT_EQ (opened.size(), 1);
    EXPECT_EQ (opened[0], PresetManager::PresetWindowMenu::shopAddress);
}

TEST_F (EditorFixture, PresetBarDrawsInBothThemes)
{
    writePreset ("Mine/Warm Pad.kelo");
    open();
    auto& bar = root().presetBar;
    processor->setCurrentPreset (Vandrel2::getPresetsFolder().getChildFile ("Mine/Warm Pad.kelo").getFullPathName());
    ASSERT_TRUE (pumpUntil ([&] { return bar.getShownName() == "Warm Pad"; }));

    for (const bool dark : { false, true })
    {
        state().setValue ("Dark", dark);
        uitest::deliverPostedCalls();
        EXPECT_EQ (bar.lookAndFeel.palette.isDark, dark);

        const auto image = bar.createComponentSnapshot (bar.getLocalBounds(), true, 1.0f);
        contactsheet::save (root().createComponentSnapshot ({ 440, 0, 720, 60 }, true, 2.0f),
                            juce::String ("preset-bar-") + (dark ? "dark" : "light") + ".png");

        // Frame and separators in colour 13; the left edge of the frame is at x = 32.
        const auto frame = dark ? juce::Colour (0xff727272) : juce::Colour (0xff777777);
        EXPECT_EQ (image.getPixelAt (99, 16).getARGB(), frame.getARGB());
        EXPECT_EQ (image.getPixelAt (440, 16).getARGB(), frame.getARGB());

        // Some of the name's pixels are drawn near colour 14 (white in dark, black in light).
        int inked = 0;
        for (int x = 101; x < 439; ++x)
            for (int y = 2; y < 30; ++y)
            {
                const auto b = image.getPixelAt (x, y).getBrightness();
                inked += dark ? (b > 0.8f) : (b < 0.2f);
            }
        EXPECT_GT (inked, 40) << dark;
    }

    // The longest names: 32 characters whole, 33 cut to 27 and "..".
    for (const auto* name : { "Massive Wobbling Bass Drone MkII", "Massive Wobbling Bass Drone MkIII" })
    {
        const auto file = writePreset (juce::String ("Mine/") + name + ".kelo");
        processor->setCurrentPreset (file.getFullPathName());
        ASSERT_TRUE (pumpUntil ([&] { return bar.getShownName() == name; }));
        contactsheet::save (root().createComponentSnapshot ({ 440, 0, 720, 60 }, true, 2.0f),
                            "preset-bar-" + juce::String (juce::String (name).length()) + ".png");
    }
}

TEST_F (EditorFixture, PresetBarTimerKeepsThePackHeaderWithTheList)
{
    for (int i = 0; i < 30; ++i)
        writePreset ("Alpha/a" + juce::String (i).paddedLeft ('0', 2) + ".kelo");
    open();
    auto& bar = root().presetBar;
    auto* window = dynamic_cast<PresetManager::PresetWindowMenu*> (&root().presetBrowser);
    ASSERT_NE (window, nullptr);
    auto& header = window->presetMenu.packHeader;

    bar.openBrowser();
    window->presetMenu.presetList.getViewport()->setViewPosition (0, 5 * PresetManager::PresetMenu::presetRowHeight);
    EXPECT_TRUE (pumpUntil ([&] { return header.getShownPack().getFileName() == "Alpha"; }));

    window->presetMenu.presetList.getViewport()->setViewPosition (0, 0);
    EXPECT_TRUE (pumpUntil ([&] { return header.getShownPack() == juce::File(); }));
}

} // namespace preset_bar_test
