// Pictures of the header bar (with its hover bubble), the open settings menu
// and the bypass overlay in both themes, for a person to look at, in the build
// folder's "renders" folder; a few pixel probes check what they show.
#include "EditorFixture.h"

namespace header_render_test
{

namespace
{
void saveRender (const juce::Image& image, const juce::String& name)
{
    // The test program lives in BUILD/tests; the pictures go to BUILD/renders.
    const auto folder = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                            .getParentDirectory().getParentDirectory().getChildFile ("renders");
    folder.createDirectory();
    const auto file = folder.getChildFile (name);
    file.deleteFile();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk()) << file.getFullPathName();
    ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
}
} // namespace

TEST_F (EditorFixture, RendersTheHeaderTheSettingsMenuAndTheBypassOverlayInBothThemes)
{
    auto& e = open();
    e.setSize (1586, 1020);
    auto& r = root();
    state().setValue ("Proc", chain ({ 4, 0, 2, -1, 14, 26, 21 }));
    uitest::deliverPostedCalls();

    for (const bool dark : { false, true })
    {
        const juce::String theme = dark ? "dark" : "light";
        SCOPED_TRACE (theme);
        state().setValue ("Dark", dark);
        const auto palette = dark ? VandrelLookAndFeel::makeDarkPalette() : VandrelLookAndFeel::makeLightPalette();

        // The header with the dice's bubble showing.
        r.menuBar.hoverText.setComponentUnderMouseSource ([&r] { return &r.menuBar.randomButton; });
        r.menuBar.hoverText.timerCallback();
        const auto header = r.createComponentSnapshot ({ 0, 0, 1586, 100 }, true, 1.0f);
        saveRender (header, "header-" + theme + ".png");
        const auto bubble = r.menuBar.hoverText.getBounds();
        EXPECT_EQ (header.getPixelAt (bubble.getX() + 5, bubble.getCentreY()), palette.colours[22]);
        r.menuBar.hoverText.setComponentUnderMouseSource ([] { return nullptr; });
        r.menuBar.hoverText.timerCallback();

        // The settings menu open over the editor's top left.
        r.settingsMenu.setVisible (true);
        const auto menu = r.createComponentSnapshot ({ 0, 0, 300, 470 }, true, 1.0f);
        saveRender (menu, "settings-menu-" + theme + ".png");
        EXPECT_EQ (menu.getPixelAt (6 + 30, 51 + 40), palette.colours[5]);
        r.settingsMenu.setVisible (false);

        // The bypass overlay dims the whole editor.
        const auto open = r.createComponentSnapshot (r.getLocalBounds(), true, 1.0f);
        state().setValue ("Byp", true);
        const auto bypassed = r.createComponentSnapshot (r.getLocalBounds(), true, 1.0f);
        saveRender (bypassed, "bypass-overlay-" + theme + ".png");
        for (const auto p : { juce::Point<int> (100, 700), juce::Point<int> (1500, 30), juce::Point<int> (800, 990) })
            EXPECT_LT (bypassed.getPixelAt (p.x, p.y).getPerceivedBrightness(),
                       open.getPixelAt (p.x, p.y).getPerceivedBrightness() * 0.3f + 0.02f) << p.toString();
        state().setValue ("Byp", false);
    }
}

} // namespace header_render_test
