// Pack names too long for their tiles, in the pack column and in the save
// dialog's pack chooser: cut in the middle, so names that begin alike (a pack
// and the "Name 2" an import makes beside it) still read apart.
#include "BrowserTestSupport.h"
#include "ContactSheet.h"
#include "UiTestSupport.h"
#include "PresetManager/browser/PackNameText.h"
#include "PresetManager/browser/PresetWindowMenu.h"

namespace pack_names_test
{

using namespace PresetManager;

namespace
{
/** The two tiles' fonts and name widths. */
struct TileText
{
    const char* where;
    juce::Font font;
    // In pixels. The same widths, 95 and 93, are written again in the areas the second test
    // compares, so a change to one belongs in both.
    float width;
};

std::vector<TileText> tileTexts()
{
    return { { "pack column", mediumFont (19.0f), 95.0f }, { "pack chooser", regularFont (17.0f), 93.0f } };
}

/** Pixels of an area of a component's picture, as text to compare. */
juce::String pixelsOf (juce::Component& c, juce::Rectangle<int> area)
{
    // At scale 1.0 one unit of the component is one pixel of the image, so the area's coordinates
    // index it directly.
    const auto image = c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
    juce::String pixels;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            pixels << juce::String::toHexString ((int) image.getPixelAt (x, y).getARGB());
    return pixels;
}
} // namespace

TEST (PackNames, CutNamesKeepTheirStartAndEndAndReadApart)
{
    const juce::String ellipsis = juce::String::charToString ((juce::juce_wchar) 0x2026);
    // The names of a pair differ only at their ends: "Ambient Textures Vol 1" and "Vol 2" share
    // all but the last character, so a cut that dropped the end would make them equal.
    const std::pair<const char*, const char*> pairs[] = {
        { "Core Sounds", "Core Sounds 2" }, { "Ambient Textures Vol 1", "Ambient Textures Vol 2" },
        { "Synthwave Leads", "Synthwave Leads 12" }, { "Drums", "Drums 2" },
    };
    for (const auto& text : tileTexts())
    {
        for (const auto& [a, b] : pairs)
        {
            const auto cutA = cutNameInMiddle (a, text.font, text.width), cutB = cutNameInMiddle (b, text.font, text.width);
            EXPECT_NE (cutA, cutB) << text.where << ": " << a << " / " << b;
            for (const auto& [name, cut] : { std::pair (juce::String (a), cutA), std::pair (juce::String (b), cutB) })
            {
                EXPECT_LE (text.font.getStringWidthFloat (cut), text.width) << text.where << ": " << cut;
                // A name that came back whole has no ellipsis to split at, so the checks below do
                // not apply to it.
                if (cut == name)
                    continue;
                EXPECT_TRUE (cut.contains (ellipsis)) << cut;
                // The parts on either side of the ellipsis must be the name's own start and end,
                // case included: "Core…ds 2" would give "Core" and "ds 2", both found in place in
                // "Core Sounds 2".
                EXPECT_TRUE (name.startsWith (cut.upToFirstOccurrenceOf (ellipsis, false, false))) << cut;
                EXPECT_TRUE (name.endsWith (cut.fromFirstOccurrenceOf (ellipsis, false, false))) << cut;
            }
        }
        // What fits stays whole; a width for nothing shows nothing.
        EXPECT_EQ (cutNameInMiddle ("Pads", text.font, text.width), "Pads");
        // Two pixels must give an empty text, not a lone ellipsis.
        EXPECT_EQ (cutNameInMiddle ("Core Sounds", text.font, 2.0f), "");
    }
}

TEST_F (LibraryFixture, PackTilesAndChooserTilesShowCutNamesApart)
{
    // Declared first so that it is destroyed last, after the window and its components.
    juce::ScopedJuceInitialiser_GUI gui;
    browsertest::FakeProcessor processor;
    juce::File currentFile;
    preset ("Core Sounds", "A.kelo");
    preset ("Core Sounds 2", "A.kelo");
    PresetWindowMenu window (currentFile, processor, library);
    window.setBounds (0, 0, 1734, 956);
    // The packs are listed while messages are pumped; the rows looked up below depend on that
    // list.
    ASSERT_TRUE (uitest::pumpUntil ([&] { return window.isListed(); }));

    // The pack column.
    auto& folders = window.presetMenu.packModel.folders;
    // The row is found through the folder, so the test does not rely on the order of the pack
    // column.
    auto* first = dynamic_cast<FileItemPack*> (window.presetMenu.packList.getCellComponent (1, folders.indexOf (presets.getChildFile ("Core Sounds"))));
    auto* second = dynamic_cast<FileItemPack*> (window.presetMenu.packList.getCellComponent (1, folders.indexOf (presets.getChildFile ("Core Sounds 2"))));
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);
    // Only the name's band is compared, as a difference elsewhere in the tiles would let the test
    // pass whatever the names show. In a tile 178 high it covers y from 148 up to 175.
    const juce::Rectangle<int> nameArea (PackTilePainting::pictureLeft (first->getWidth()) + 8, first->getHeight() - 30, 95, 27);
    EXPECT_NE (pixelsOf (*first, nameArea), pixelsOf (*second, nameArea));

    // The save dialog's chooser.
    window.showSavePrompt();
    // False keeps the text box from sending a change message; the name is taken up by the
    // confirmation that follows.
    window.namePrompt.textBox.setText ("Lead", false);
    window.confirmPresetName();
    auto& chooser = window.packChooser;
    // The chooser is a grid: the two packs are neighbouring columns of row 0, where the pack
    // column has them in separate rows of column 1.
    auto* tileA = dynamic_cast<FileItemPackPreview*> (chooser.packTable.getCellComponent (1, 0));
    auto* tileB = dynamic_cast<FileItemPackPreview*> (chooser.packTable.getCellComponent (2, 0));
    ASSERT_NE (tileA, nullptr);
    ASSERT_NE (tileB, nullptr);
    // Makes sure the second tile is the pack meant before its pixels count as evidence.
    ASSERT_EQ (tileB->getFile().getFileName(), "Core Sounds 2");
    const juce::Rectangle<int> chooserName (PackTilePainting::pictureLeft (tileA->getWidth()) + 12, tileA->getHeight() - 29, 93, 27);
    EXPECT_NE (pixelsOf (*tileA, chooserName), pixelsOf (*tileB, chooserName));

    // For a person to look at: both places with the two names.
    juce::Image sheet (juce::Image::ARGB, 2 * 160 + 2 * 160, 178, true);
    {
        // The block ends the Graphics before the sheet is saved.
        juce::Graphics g (sheet);
        g.fillAll (juce::Colours::black);
        int x = 0;
        for (juce::Component* tile : { (juce::Component*) first, (juce::Component*) second, (juce::Component*) tileA, (juce::Component*) tileB })
        {
            g.drawImageAt (tile->createComponentSnapshot (tile->getLocalBounds(), true, 1.0f), x, 0);
            x += 160;
        }
    }
    contactsheet::saveRender (sheet, "browser-cut-pack-names.png");
}

} // namespace pack_names_test
