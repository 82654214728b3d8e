// The pack banner over the preset list names the pack whose rows lie under it:
// at every scroll position, down to the list's end, and at once after the list
// changed under a view that did not move; no tick of the bar's timer between.
// Each pack has a picture of its own colour, so the banner's pixels tell which
// pack it shows.
#include "BrowserTestSupport.h"
#include "ContactSheet.h"
#include "UiTestSupport.h"
#include "PresetManager/browser/PresetWindowMenu.h"

namespace pack_banner_test
{

using namespace PresetManager;

namespace
{
struct Pack
{
    const char* name;
    int presets;
    juce::Colour colour;
};

// The rows: INIT, "1 Red" (1) and 5 presets, "2 Empty" (7), "3 Green" (8) and one
// preset, "4 Blue" (10) and 20. At the end of the list, with the banner's room
// taken, the first row under it is the row of "4 Blue"; the view without the
// banner would start in "3 Green".
const Pack packs[] = {
    { "1 Red", 5, juce::Colours::red },
    { "2 Empty", 0, juce::Colours::white },
    { "3 Green", 1, juce::Colours::lime },
    { "4 Blue", 20, juce::Colours::blue },
};

struct BannerFixture : LibraryFixture
{
    juce::ScopedJuceInitialiser_GUI gui;
    browsertest::FakeProcessor processor;
    juce::File currentFile;
    std::unique_ptr<PresetWindowMenu> window;

    BannerFixture()
    {
        for (const auto& p : packs)
        {
            pack (p.name);
            for (int i = 0; i < p.presets; ++i)
                preset (p.name, juce::String (p.name).substring (2) + " " + juce::String (i).paddedLeft ('0', 2) + ".kelo");
            browsertest::writePicture (library.getCustomImagesFolder().getChildFile (juce::String (p.name) + ".png"), 60, 40, p.colour);
        }
        window = std::make_unique<PresetWindowMenu> (currentFile, processor, library);
        // The rows come with the library's listing, which a worker reads.
        EXPECT_TRUE (uitest::pumpUntil ([this] { return window->getListing() != nullptr; }));
        window->setBounds (0, 0, 1734, 956);
        window->showPacks ({ presets.getChildFile ("1 Red"), presets.getChildFile ("2 Empty"), presets.getChildFile ("3 Green"),
                             presets.getChildFile ("4 Blue") });
        uitest::deliverPostedCalls();
    }

    PresetMenu& menu() { return window->presetMenu; }
    PackHeader& header() { return menu().packHeader; }
    juce::Viewport& view() { return *menu().presetList.getViewport(); }
    int maxViewY() { return view().getViewedComponent()->getHeight() - view().getViewHeight(); }

    /** The pack that owns a row: the nearest pack row at or above it; none above the first. */
    juce::File ownerOf (int row)
    {
        juce::File owner;
        for (const auto p : menu().presetModel.packRowPositions)
            if (p <= row)
                owner = menu().presetModel.rows[p];
        return owner;
    }

    /** The colour the banner shows at its right, where the picture shows through its shade. */
    juce::Colour bannerColour()
    {
        auto& banner = header().banner;
        browsertest::waitForPicture (banner);
        const auto image = banner.createComponentSnapshot (banner.getLocalBounds(), true, 1.0f);
        return image.getPixelAt (image.getWidth() - 40, image.getHeight() / 2);
    }

    static juce::Colour colourOf (const juce::File& pack)
    {
        for (const auto& p : packs)
            if (pack.getFileName() == p.name)
                return p.colour;
        return {};
    }

    /** What the banner shows against the rows under the view's top; a failure names the position. */
    ::testing::AssertionResult namesTheRowsUnderIt (bool checkPixels)
    {
        const auto y = view().getViewPositionY();
        const auto first = y / PresetMenu::presetRowHeight;
        const auto& rows = menu().presetModel.rows;
        const auto isPackRow = menu().presetModel.packRowPositions.contains (first);
        auto& banner = header().banner;
        if (! banner.isVisible())
        {
            // Hidden only where the top row is a pack's own row, or above every pack.
            if (menu().presetList.getHeaderHeight() != 0)
                return ::testing::AssertionFailure() << "at " << y << " the banner is hidden but keeps its room";
            if (! isPackRow && ownerOf (first) != juce::File())
                return ::testing::AssertionFailure() << "at " << y << " nothing names " << ownerOf (first).getFileName()
                                                     << " over " << rows[first].getFileName();
            return ::testing::AssertionSuccess();
        }
        const auto owner = ownerOf (first);
        if (banner.getFile() != owner || header().getShownPack() != owner)
            return ::testing::AssertionFailure() << "at " << y << " the banner names " << banner.getFile().getFileName() << " over "
                                                 << rows[first].getFileName() << " of " << owner.getFileName();
        if (checkPixels)
        {
            const auto seen = bannerColour(), wanted = colourOf (owner);
            // The picture shows through a shade: the pack's own channel leads by far.
            const auto lead = [] (juce::Colour c, juce::Colour w)
            {
                const int channels[] { c.getRed(), c.getGreen(), c.getBlue() };
                const int want[] { w.getRed(), w.getGreen(), w.getBlue() };
                int inWanted = 0, inOthers = 0;
                for (int i = 0; i < 3; ++i)
                    (want[i] > 0 ? inWanted : inOthers) = juce::jmax (want[i] > 0 ? inWanted : inOthers, channels[i]);
                return inWanted - inOthers;
            };
            if (wanted != juce::Colours::white && lead (seen, wanted) < 60)
                return ::testing::AssertionFailure() << "at " << y << " the banner shows " << seen.toDisplayString (false)
                                                     << ", not the picture of " << owner.getFileName();
        }
        return ::testing::AssertionSuccess();
    }
};
} // namespace

TEST_F (BannerFixture, TheBannerNamesThePackUnderItAtEveryScrollPositionDownToTheEnd)
{
    ASSERT_EQ (menu().presetModel.packRowPositions, juce::Array<int> ({ 1, 7, 8, 10 }));
    ASSERT_EQ (menu().presetModel.rows.size(), 31);

    // Down and up again in small steps, as the wheel and the scroll bar move it; the
    // bar's timer never ticks: the banner follows the list itself.
    std::vector<int> positions;
    for (int y = 0; y <= maxViewY() + 40; y += 3)
        positions.push_back (y);
    for (int y = maxViewY() + 40; y >= 0; y -= 7)
        positions.push_back (y);
    juce::File lastOwner;
    for (const auto y : positions)
    {
        view().setViewPosition (0, y);
        const auto first = view().getViewPositionY() / PresetMenu::presetRowHeight;
        // The pixels where the pack changes, the names everywhere.
        const auto owner = header().banner.isVisible() ? ownerOf (first) : juce::File();
        ASSERT_TRUE (namesTheRowsUnderIt (owner != lastOwner));
        lastOwner = owner;
    }

    // At the end, the banner names the last pack, whose own row is the first under it, and the last row is in view.
    view().setViewPosition (0, 100000);
    ASSERT_TRUE (namesTheRowsUnderIt (true));
    EXPECT_TRUE (header().banner.isVisible());
    EXPECT_EQ (header().getShownPack(), presets.getChildFile ("4 Blue"));
    EXPECT_EQ (view().getViewPositionY() + view().getViewHeight(), view().getViewedComponent()->getHeight());
    EXPECT_EQ (view().getViewPositionY() / PresetMenu::presetRowHeight, 10);
    contactsheet::saveRender (menu().createComponentSnapshot (menu().getLocalBounds(), true, 1.0f), "browser-pack-banner-end.png");
}

TEST_F (BannerFixture, AfterTheListChangesUnderAStillViewTheBannerNamesTheNewPackAtOnce)
{
    // In the presets of "4 Blue".
    view().setViewPosition (0, 14 * PresetMenu::presetRowHeight);
    ASSERT_EQ (header().getShownPack(), presets.getChildFile ("4 Blue"));

    // "1 Red" hidden by its eye: six rows go from above; the view stays where it was.
    const auto redRow = menu().packModel.folders.indexOf (presets.getChildFile ("1 Red"));
    auto* red = dynamic_cast<FileItemPack*> (menu().packList.getCellComponent (1, redRow));
    ASSERT_NE (red, nullptr);
    uitest::click (red->eye);
    ASSERT_FALSE (menu().getShownPacks().contains (presets.getChildFile ("1 Red")));
    EXPECT_TRUE (namesTheRowsUnderIt (true)) << "after hiding a pack";

    // Shown again, then a search that keeps the presets of "3 Green" only.
    view().setViewPosition (0, 5 * PresetMenu::presetRowHeight);
    uitest::click (red->eye);
    view().setViewPosition (0, 4 * PresetMenu::presetRowHeight);
    ASSERT_EQ (header().getShownPack(), presets.getChildFile ("1 Red"));
    window->searchField.setText ("Green", false);
    window->searchPresets();
    EXPECT_TRUE (namesTheRowsUnderIt (true)) << "after a search";
    window->clearSearch();
    EXPECT_TRUE (namesTheRowsUnderIt (true)) << "after the search was cleared";
}

TEST_F (BannerFixture, TheWheelOverTheBannerScrollsTheListBelowIt)
{
    view().setViewPosition (0, 3 * PresetMenu::presetRowHeight);
    auto& banner = header().banner;
    ASSERT_TRUE (banner.isVisible());
    ASSERT_EQ (banner.getParentComponent()->getComponentAt (banner.getBounds().getCentre()), &banner);

    const auto before = view().getViewPositionY();
    juce::MouseWheelDetails wheel {};
    wheel.deltaY = -0.5f;
    banner.mouseWheelMove (uitest::mouseEvent (banner, juce::ModifierKeys(), banner.getLocalBounds().getCentre().toFloat()), wheel);
    // The scroll bar tells the list in a posted call.
    EXPECT_TRUE (uitest::pumpUntil ([&] { return view().getViewPositionY() > before; }));
    EXPECT_TRUE (namesTheRowsUnderIt (false));
}

} // namespace pack_banner_test
