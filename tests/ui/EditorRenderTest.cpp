// Renders the whole editor to PNG files a person can look at, in the build
// folder's "renders" folder (build/test/renders), and probes a few pixels of
// what it rendered: the background is drawn, the themes differ, and the macro
// knob shows in Macro mode only.
#include "ContactSheet.h"
#include "EditorFixture.h"

namespace editor_render_test
{

namespace
{
void savePng (const juce::Image& image, const juce::String& name)
{
    ASSERT_TRUE (contactsheet::saveRender (image, name)) << name;
}

/** A point of the design as it lands in the window. */
juce::Point<int> inWindow (VandrelEditor& editor, int x, int y)
{
    return editor.getLocalPoint (&editor.root, juce::Point<int> (x, y));
}

float brightnessDifference (juce::Colour a, juce::Colour b) { return std::abs (a.getPerceivedBrightness() - b.getPerceivedBrightness()); }
} // namespace

TEST_F (EditorFixture, RendersBothThemesAtTheSmallestDefaultAndLargestSizes)
{
    // The real effects, so the EQ's view shows its display as a user sees it.
    auto& e = open (true);
    processor->getParameterMap().setValue ("Amount", 60.0f);
    state().setValue ("Proc", chain ({ 4, 0, 2, -1, 14, 26, 21 }));
    uitest::deliverPostedCalls();

    struct Case { bool dark; int width, height; };
    std::map<bool, juce::Colour> backgroundProbe;
    // The smallest, the default, a fractional scale and the largest, in both themes.
    std::vector<Case> cases;
    for (bool dark : { true, false })
        for (const auto size : { juce::Point<int> (793, 510), juce::Point<int> (1062, 683), juce::Point<int> (1186, 763), juce::Point<int> (1586, 1020) })
            cases.push_back ({ dark, size.x, size.y });
    for (const auto& c : cases)
    {
        const auto name = juce::String ("editor-") + (c.dark ? "dark-" : "light-") + juce::String (c.width) + "x" + juce::String (c.height);
        SCOPED_TRACE (name);
        state().setValue ("Dark", c.dark);
        e.setSize (c.width, c.height);
        const auto image = e.createComponentSnapshot (e.getLocalBounds(), true, 1.0f);
        ASSERT_EQ (image.getWidth(), c.width);
        savePng (image, name + ".png");

        // The background covers the whole window, corners included.
        for (const auto p : { juce::Point<int> (2, 2), juce::Point<int> (c.width - 30, 2), juce::Point<int> (2, c.height - 3) })
            EXPECT_TRUE (image.getPixelAt (p.x, p.y).isOpaque()) << p.toString();

        // An empty stretch of the footer, left of the logo.
        const auto footer = inWindow (e, 650, 1000);
        if (c.width == 1062)
            backgroundProbe[c.dark] = image.getPixelAt (footer.x, footer.y);

        // The knob's picture against the same spot with the knob hidden by a mode panel.
        const auto knobCentre = inWindow (e, 216, 293);
        const auto knobEdge = inWindow (e, 216, 160);
        state().setValue ("ROn", 2);
        const auto withoutKnob = e.createComponentSnapshot (e.getLocalBounds(), true, 1.0f);
        state().setValue ("ROn", 0);
        EXPECT_GT (std::max (brightnessDifference (image.getPixelAt (knobCentre.x, knobCentre.y), withoutKnob.getPixelAt (knobCentre.x, knobCentre.y)),
                             brightnessDifference (image.getPixelAt (knobEdge.x, knobEdge.y), withoutKnob.getPixelAt (knobEdge.x, knobEdge.y))),
                   0.05f);
    }

    // The dark background is darker than the light one.
    EXPECT_LT (backgroundProbe[true].getPerceivedBrightness() + 0.3f, backgroundProbe[false].getPerceivedBrightness());
}

} // namespace editor_render_test
