// Legibility of the editor's icons and outlines: the contrast of what each one
// draws against the surface of the picture it sits on, in both themes, at
// least 3 to 1 by relative luminance.
#include "Source/ui/Contrast.h"
#include "Source/ui/VandrelLookAndFeel.h"
#include "Source/ui/buttons/IconButtons.h"
#include "Source/ui/buttons/ToggleButtons.h"
#include <gtest/gtest.h>

namespace contrast_test
{

namespace
{
/** The strongest contrast any pixel of a component, painted alone over an
    opaque surface at four times its size (thin strokes then have solid
    middles), reaches against that surface. */
double drawnContrast (juce::Component& c, juce::Colour surface)
{
    constexpr int scale = 4;
    juce::Image image (juce::Image::ARGB, c.getWidth() * scale, c.getHeight() * scale, true);
    {
        juce::Graphics g (image);
        g.fillAll (surface);
        g.addTransform (juce::AffineTransform::scale ((float) scale));
        c.paintEntireComponent (g, false);
    }
    double best = 1.0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            best = juce::jmax (best, Contrast::ratio (image.getPixelAt (x, y), surface));
    return best;
}
} // namespace

TEST (Contrast, RatiosFollowRelativeLuminance)
{
    EXPECT_NEAR (Contrast::ratio (juce::Colours::black, juce::Colours::white), 21.0, 1.0e-6);
    EXPECT_NEAR (Contrast::ratio (juce::Colours::white, juce::Colours::white), 1.0, 1.0e-9);
    EXPECT_NEAR (Contrast::ratio (juce::Colour (0xff777777u), juce::Colours::white), 4.48, 0.01);
    // Translucent ink is laid over its background first: half black on white is mid grey.
    EXPECT_NEAR (Contrast::ratio (juce::Colours::black.withAlpha (0.5f), juce::Colours::white),
                 Contrast::ratio (juce::Colour (0xff7f7f7fu), juce::Colours::white), 0.1);

    // The dimmest legible opacity, and a colour pushed away from its background until legible.
    const auto faint = Contrast::legibleOpacity (juce::Colour (0xff333333u), juce::Colour (0xffedededu), 0.2f);
    EXPECT_GE (Contrast::ratio (juce::Colour (0xff333333u).withAlpha (faint), juce::Colour (0xffedededu)), 3.0);
    EXPECT_LT (Contrast::ratio (juce::Colour (0xff333333u).withAlpha (faint - 0.1f), juce::Colour (0xffedededu)), 3.0);
    EXPECT_FLOAT_EQ (Contrast::legibleOpacity (juce::Colours::black, juce::Colours::white, 0.9f), 0.9f);
    EXPECT_GE (Contrast::ratio (Contrast::legibleColour (juce::Colour (0xffead03du), juce::Colour (0xffe9e9e9u)),
                                juce::Colour (0xffe9e9e9u)), 3.0);
}

TEST (Contrast, EveryIconAndOutlineStandsOutFromItsSurfaceInBothThemes)
{
    VandrelLookAndFeel lf;
    for (bool dark : { false, true })
    {
        SCOPED_TRACE (dark ? "dark" : "light");
        lf.palette = dark ? VandrelLookAndFeel::makeDarkPalette() : VandrelLookAndFeel::makeLightPalette();
        const auto& s = lf.surfaces();
        const auto panel = Contrast::surface (s.panel), header = Contrast::surface (s.header), inset = Contrast::surface (s.inset);

        // The icons as their buttons draw them, in their quiet state, over the surfaces they sit on.
        struct Case { const char* name; std::unique_ptr<juce::Button> button; juce::Colour surface; };
        std::vector<Case> cases;
        cases.push_back ({ "card presets", std::make_unique<PresetButton>(), panel });
        cases.push_back ({ "card random", std::make_unique<RandomButton>(), panel });
        cases.push_back ({ "card drag", std::make_unique<DragButton>(), panel });
        cases.push_back ({ "ping-pong off", std::make_unique<PingPongButton>(), panel });
        cases.push_back ({ "tails off", std::make_unique<TailsButton>(), panel });
        cases.push_back ({ "sync off", std::make_unique<SyncButton>(), panel });
        cases.push_back ({ "preset lock off", std::make_unique<LockButtonMain> (1), panel });
        cases.push_back ({ "settings", std::make_unique<SettingsBtn>(), header });
        for (auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            c.button->setLookAndFeel (&lf);
            c.button->setBounds (0, 0, 28, 28);
            EXPECT_GE (drawnContrast (*c.button, c.surface), Contrast::minimumRatio);
            c.button->setLookAndFeel (nullptr);
        }

        // The knobs' inner rings in every arc colour over their wells, and the round switches' outlines.
        for (int arc : { 0, 14, 15 })
            EXPECT_GE (Contrast::ratio (lf.knobRingColour (lf.colour (arc)), inset), Contrast::minimumRatio) << "ring " << arc;
        EXPECT_GE (Contrast::ratio (lf.colour (dark ? 6 : 4), panel), Contrast::minimumRatio) << "switch outline";
    }
}

} // namespace contrast_test
