// Pictures of the open preset browser on a small library of our own, over the
// editor's background in both themes (disabled test, writes PNGs for a person
// to look at).
#include "BrowserTestSupport.h"
#include "EditorFixture.h"
#include "ContactSheet.h"
#include "UiTestSupport.h"
#include "PresetManager/PackArchive.h"
#include "PresetManager/browser/PresetWindowMenu.h"
#include "Source/ui/EditorResources.h"

namespace preset_browser_contact_sheet
{

using namespace PresetManager;

namespace
{
struct BrowserSheetFixture : LibraryFixture
{
    // Declared ahead of the processor, so that JUCE's message manager outlives it. The pumping in
    // the tests depends on it too.
    juce::ScopedJuceInitialiser_GUI gui;
    browsertest::FakeProcessor processor;
    juce::File currentFile;

    BrowserSheetFixture()
    {
        const juce::Colour colours[] = { juce::Colour (0xFF3A6EA5), juce::Colour (0xFFB5523B), juce::Colour (0xFF4F8A4B), juce::Colour (0xFF8A5FB0) };
        const char* packs[] = { "Ambient Pads", "Drum Bus", "Lo-Fi Keys", "Vocal Chains" };
        for (int p = 0; p < 4; ++p)
        {
            juce::Image image (juce::Image::RGB, 400, 300, true);
            juce::Graphics g (image);
            g.setGradientFill (juce::ColourGradient (colours[p], 0, 0, colours[p].darker (0.8f), 400, 300, false));
            g.fillAll();
            g.setColour (juce::Colours::white.withAlpha (0.25f));
            // Circles run from x 40 to 315 while y wraps at 150: the fifth is at 60 + 148 = 208,
            // the sixth back at 60 + 35 = 95. With their 50 pixels they all stay inside the 400 x
            // 300 banner.
            for (int i = 0; i < 6; ++i)
                g.fillEllipse ((float) (40 + i * 55), (float) (60 + (i * 37) % 150), 50.0f, 50.0f);
            juce::MemoryOutputStream out;
            juce::PNGImageFormat().writeImageToStream (image, out);
            const auto file = library.getCustomImagesFolder().getChildFile (juce::String (packs[p]) + ".png");
            // Writing the data does not create missing folders, so the folder has to exist first.
            file.getParentDirectory().createDirectory();
            file.replaceWithData (out.getData(), out.getDataSize());

            for (int n = 0; n < 12; ++n)
            {
                // Takes the pack's first word and counts from 1: "Lo-Fi Keys" holds "Lo-Fi 1.kelo"
                // to "Lo-Fi 12.kelo". The sheet below picks its presets by these names.
                const auto f = preset (packs[p], juce::String (packs[p]).upToFirstOccurrenceOf (" ", false, false) + " " + juce::String (n + 1) + ".kelo");
                // Each pack starts one letter further on: pack 2 begins with letter 2 and reaches
                // letter 0 at n = 3. Twelve presets are enough to show all five letters in every
                // pack.
                library.writeTag (f, PresetLibrary::getTagLetters()[(p + n) % 5]);
                // Odd n means an even number in the name, so "Lo-Fi 2", the current preset of the
                // sheet, carries the marker.
                if (n % 2 == 1)
                    library.updateMpeMarker (f, true);
            }
        }
    }
};
} // namespace

TEST_F (BrowserSheetFixture, DISABLED_OpenBrowserSheet)
{
    for (auto dark : { true, false })
    {
        // A new window for each theme, so nothing opened or typed in the first pass shows in the
        // second. The theme itself only picks the background and the file name here.
        PresetWindowMenu window (currentFile, processor, library);
        window.setBounds (0, 0, 1734, 956);
        // The list is filled while messages are pumped; the clicks below need it complete.
        ASSERT_TRUE (uitest::pumpUntil ([&] { return window.isListed(); }));
        for (auto pack : { "Ambient Pads", "Lo-Fi Keys" })
            window.presetMenu.packModel.onPackClicked (presets.getChildFile (pack));
        window.presetMenu.setCurrentFile (presets.getChildFile ("Lo-Fi Keys/Lo-Fi 2.kelo"));
        uitest::deliverPostedCalls();

        // The background goes in first, as the window is painted over it. The sheet has the
        // window's size, so both start at 0, 0.
        auto render = [&] (const juce::String& name)
        {
            juce::Image sheet (juce::Image::ARGB, 1734, 956, true);
            juce::Graphics g (sheet);
            g.drawImageAt (EditorResources::getBackground (dark), 0, 0);
            window.paintEntireComponent (g, true);
            contactsheet::save (sheet, "preset-browser-" + name + (dark ? "-dark.png" : "-light.png"));
        };
        render ("lists");

        // Scrolled into the second pack: its banner heads the list.
        window.presetMenu.presetList.getViewport()->setViewPosition (0, 17 * PresetMenu::presetRowHeight);
        // The banner follows the scroll position only when polled, and no timer gets to run
        // between these lines.
        window.pollWhileOpen();
        render ("header");
        window.presetMenu.presetList.getViewport()->setViewPosition (0, 0);
        window.pollWhileOpen();

        // Three outcomes in one import: a file that is no archive, a path with no file behind it,
        // and the pack exported just below.
        const auto broken = incoming.getChildFile ("Broken Pack.zkelo");
        broken.replaceWithText ("no zip");
        // An archive of a pack the library holds goes into a new pack, which the notice names.
        PackArchive::exportPack (library, presets.getChildFile ("Drum Bus"), incoming);
        window.importPackArchives ({ broken, incoming.getChildFile ("A Pack Whose Archive Went Missing Meanwhile.zkelo"),
                                     incoming.getChildFile ("Drum Bus.zkelo") });
        render ("import");
        window.importNotice.confirmButton.onClick();
        // Takes back what the import added, folder and banner, before the lists are refreshed.
        // Otherwise the save picture would show a fifth pack and the second theme would start with
        // it.
        presets.getChildFile ("Drum Bus 2").deleteRecursively();
        library.getCustomImagesFolder().getChildFile ("Drum Bus 2.png").deleteFile();
        window.presetMenu.refreshPacks();
        window.presetMenu.updateLists();

        // The save steps in the order a user takes them: button, name, confirmation, pack. "Lo-Fi
        // 1" is already in the chosen pack, so the picture shows saving under a name that is
        // taken.
        window.saveButton.onClick();
        window.namePrompt.textBox.setText ("Lo-Fi 1", false);
        window.confirmPresetName();
        window.packChooser.packChooserModel.onPackChosen (presets.getChildFile ("Lo-Fi Keys"));
        render ("save");
    }
}

TEST_F (BrowserSheetFixture, DISABLED_MpeBadgeSheet)
{
    // The badge eight times over, on a current and on a plain row's background.
    FileItemPreset row (library);
    // The badge is 44 x 24, so eight times over it takes 352 x 192. Two of them with three gaps of
    // 8 across, and 8 above and below, make 728 x 208.
    juce::Image sheet (juce::Image::ARGB, 2 * 44 * 8 + 24, 24 * 8 + 16, true);
    juce::Graphics g (sheet);
    g.fillAll (juce::Colours::black);
    g.setColour (juce::Colour (0xFF4D4D4D));
    g.fillRect (44 * 8 + 16, 0, 44 * 8 + 8, sheet.getHeight());
    for (int i = 0; i < 2; ++i)
        PresetManagerLookAndFeel::drawTinted (g, *row.mpeBadge, juce::Rectangle<float> (8.0f + (float) i * (44 * 8 + 8), 8.0f, 44 * 8, 24 * 8),
                                              juce::Colours::white, juce::Colours::white, juce::RectanglePlacement::centred, 0.65f);
    contactsheet::save (sheet, "preset-mpe-badge.png");
}

TEST_F (EditorFixture, DISABLED_BrowserInTheEditorSheet)
{
    for (auto pack : { "Ambient Pads", "Lo-Fi Keys" })
        for (int n = 1; n <= 3; ++n)
        {
            // Written before the editor opens, so that it finds both packs at start-up. The bare
            // root element is enough for a row in the list; these presets are never loaded.
            const auto f = Vandrel2::getPresetsFolder().getChildFile (pack).getChildFile (juce::String (pack) + " " + juce::String (n) + ".kelo");
            f.getParentDirectory().createDirectory();
            f.replaceWithText ("<Vandrel2/>");
        }

    auto& e = open();
    e.setSize (1586, 1020);
    for (auto dark : { true, false })
    {
        state().setValue (ParamIds::Dark, dark);
        // The theme change travels as a posted call and has to arrive before the picture is taken.
        // The browser is not closed between the passes, so the second change reaches it while it
        // is open.
        uitest::deliverPostedCalls();
        root().presetBar.openBrowser();
        uitest::deliverPostedCalls();
        contactsheet::save (e.createComponentSnapshot (e.getLocalBounds(), true, 1.0f),
                            juce::String ("preset-browser-in-editor-") + (dark ? "dark.png" : "light.png"));
    }
}

} // namespace preset_browser_contact_sheet
