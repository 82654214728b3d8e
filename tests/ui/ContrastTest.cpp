// Legibility of the editor's icons and outlines: the contrast of what each one
// draws against the surface of the picture it sits on, in both themes, at
// least 3 to 1 by relative luminance.
#include "DrawnLayout.h"
#include "EditorFixture.h"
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

namespace contrast_test
{

/** Every icon button shown in the editor, against what lies under it: the
    editor rendered with all icon buttons hidden. All 28 views in four chains,
    beside the macro panel and each mode panel, with the settings panel open,
    at the smallest, the default and the largest window: thin strokes drawn
    small blend into their ground, so the smallest is where icons fade. */
TEST_F (EditorFixture, EveryIconButtonInTheEditorStandsOutFromWhatIsUnderItAtEverySize)
{
    auto& e = open (true);
    auto& r = root();
    r.settingsMenu.setVisible (true);
    const std::array<juce::var, 4> chains { chain ({ 0, 1, 2, 3, 4, 5, 6 }), chain ({ 7, 8, 9, 10, 11, 12, 13 }),
                                            chain ({ 14, 15, 16, 17, 18, 19, 20 }), chain ({ 21, 22, 23, 24, 25, 26, 27 }) };

    for (const auto size : { juce::Point<int> (793, 510), juce::Point<int> (1062, 683), juce::Point<int> (1586, 1020) })
        for (bool dark : { false, true })
            for (int mode = 0; mode <= 5; ++mode)
            {
                e.setSize (size.x, size.y);
                SCOPED_TRACE (size.toString() + (dark ? " dark, mode " : " light, mode ") + juce::String (mode));
                state().setValue ("Dark", dark);
                state().setValue ("Proc", chains[(size_t) mode % chains.size()]);
                state().setValue ("ROn", mode);
                uitest::deliverPostedCalls();

                // The icon buttons: buttons shown that draw no text.
                std::vector<juce::Component*> icons;
                const auto found = drawnlayout::look (e, e, [&r] (const juce::Component& c) { return &c == &r.tooltip; });
                for (const auto& icon : found.icons)
                    icons.push_back (icon.drawer);
                ASSERT_GT (icons.size(), 30u);

                for (auto* c : icons)
                    c->setVisible (false);
                const auto under = e.createComponentSnapshot (e.getLocalBounds(), true, 1.0f);
                for (auto* c : icons)
                    c->setVisible (true);

                for (auto* c : icons)
                {
                    const auto area = e.getLocalArea (c, c->getLocalBounds()).getIntersection (e.getLocalBounds());
                    const auto drawn = drawnlayout::paintAlone (e, *c, area);
                    double best = 1.0;
                    for (int y = 0; y < drawn.getHeight(); ++y)
                        for (int x = 0; x < drawn.getWidth(); ++x)
                        {
                            const auto ink = drawn.getPixelAt (x, y);
                            if (ink.getAlpha() == 0)
                                continue;
                            const auto ground = under.getPixelAt (area.getX() + x, area.getY() + y);
                            best = juce::jmax (best, Contrast::ratio (ground.overlaidWith (ink), ground));
                        }
                    EXPECT_GE (best, Contrast::minimumRatio) << drawnlayout::describe (*c) << " at " << area.toString();
                }
            }
    state().setValue ("ROn", 0);
}

} // namespace contrast_test
