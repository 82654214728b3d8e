// Renders of the Utility, OTT, EQ and Comp views with their displays in both
// themes, written to the build tree's "renders" folder for a person to look
// at, with pixel probes of what must show.
#include "ContactSheet.h"
#include "RangeControlTestSupport.h"
#include "Source/main/VUtility.h"
#include "EditorFixture.h"
#include "Source/ui/views/CompressorPlusView.h"
#include "Source/ui/views/CompressorView.h"
#include "Source/ui/views/DisplayGrid.h"
#include "Source/ui/views/UtilityView.h"

namespace effect_displays_render_test
{

using namespace rangetest;

namespace
{
struct DisplayRenderFixture : Fixture
{
    DisplayRenderFixture() { prepare(); }

    void finish (EffectView& view, int id, const juce::StringArray& ids, const juce::StringArray& labels)
    {
        view.initialize (id, ids, labels, { nullptr, nullptr }, {}, { false, false }, EffectView::noTails);
        view.setLookAndFeel (&lookAndFeel);
        view.setVisible (true);
    }

    /** Paints the view once so the displays learn their handles, then renders it at twice the size. */
    juce::Image render (EffectView& view, const juce::String& name)
    {
        view.createComponentSnapshot (view.getLocalBounds());
        auto image = view.createComponentSnapshot (view.getLocalBounds(), true, 2.0f);
        EXPECT_TRUE (contactsheet::saveRender (image, name)) << name;
        return image;
    }

    void setPlain (const juce::String& id, float value) { param (id).setValueNotifyingHost (param (id).convertTo0to1 (value)); }

    void hover (HandleController& c, int handle)
    {
        c.createComponentSnapshot (c.getLocalBounds()); // where the handles are
        const auto r = c.getHandleBounds (handle);
        const juce::Point<float> p ((float) r.getCentreX(), (float) r.getCentreY());
        c.mouseMove (event (c, p, p, {}));
    }
};

/** A colour's brightness, 0..255. */
int brightness (juce::Colour c)
{
    return (c.getRed() + c.getGreen() + c.getBlue()) / 3;
}

/** The largest channel difference of two colours. */
int distance (juce::Colour a, juce::Colour b)
{
    return juce::jmax (std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()), std::abs (a.getBlue() - b.getBlue()));
}

/** The pixels of a view's render at twice its size, inside its display's bounds
    but outside the display's well (one pixel of anti-aliasing spared), that
    differ from the same render with the display hidden: what a display drew
    out over the card. */
int pixelsDrawnOutsideTheWell (EffectView& view, juce::Component& display)
{
    constexpr float scale = 2.0f;
    view.createComponentSnapshot (view.getLocalBounds()); // the handles learn their places
    const auto with = view.createComponentSnapshot (view.getLocalBounds(), true, scale);
    display.setVisible (false);
    const auto without = view.createComponentSnapshot (view.getLocalBounds(), true, scale);
    display.setVisible (true);

    const auto well = DisplayGrid::wellInterior (display.getWidth(), display.getHeight());
    const auto bounds = display.getBounds();
    int outside = 0;
    for (int y = (int) scale * bounds.getY(); y < (int) scale * bounds.getBottom(); ++y)
        for (int x = (int) scale * bounds.getX(); x < (int) scale * bounds.getRight(); ++x)
        {
            const juce::Point<float> p ((float) x / scale - (float) bounds.getX(), (float) y / scale - (float) bounds.getY());
            bool nearWell = false;
            for (auto d : { juce::Point<float> (0, 0), juce::Point<float> (-1, 0), juce::Point<float> (1, 0),
                            juce::Point<float> (0, -1), juce::Point<float> (0, 1) })
                nearWell = nearWell || well.contains (p + d);
            if (! nearWell && distance (with.getPixelAt (x, y), without.getPixelAt (x, y)) > 4)
                ++outside;
        }
    return outside;
}
} // namespace

TEST_F (DisplayRenderFixture, ViewsWithDisplaysInBothThemes)
{
    UtilityView utility (processor);
    finish (utility, 17, { "UtPan", "UtGain" }, { "Pan", "Gain" });
    // Three partials through the effect itself; the view polls its levels.
    juce::AudioBuffer<float> tone (2, 512);
    for (int i = 0; i < 512; ++i)
        for (int ch = 0; ch < 2; ++ch)
            tone.setSample (ch, i, 0.4f * std::sin (0.02f * (float) i) + 0.1f * std::sin (0.45f * (float) i) + 0.02f * std::sin (2.1f * (float) i));
    dynamic_cast<VUtility&> (*processor.getEffect (17)).process (tone);

    CompressorView ott (processor, param ("OttGLo"), param ("OttLmf"), param ("OttGMid"), param ("OttMhf"), param ("OttGHi"));
    finish (ott, 10, { "OttGain", "OttAmt" }, { "Gain", "Amount" });
    setPlain ("OttGLo", 8.0f);
    setPlain ("OttGHi", -12.0f);

    CompressorView eq (processor, param ("EqGLo"), param ("EqLmf"), param ("EqGMid"), param ("EqMhf"), param ("EqGHi"));
    finish (eq, 26, { "EqGain", "EqAmt" }, { "Gain", "Mix" });
    setPlain ("EqGLo", -80.0f);
    setPlain ("EqGMid", 4.5f);
    setPlain ("EqMhf", 4000.0f);

    CompressorPlusView comp (processor, param ("SCompAtk"), param ("SCompThr"), param ("SCompRel"));
    finish (comp, 19, { "SCompGain", "SCompAmt" }, { "Gain", "Mix" });
    setPlain ("SCompAtk", 30.0f);
    setPlain ("SCompThr", -32.0f);

    for (bool dark : { false, true })
    {
        SCOPED_TRACE (dark ? "dark" : "light");
        theme (dark);
        state.setValue ("Dark", dark);
        uitest::deliverPostedCalls();
        const juce::String suffix = dark ? "-dark.png" : "-light.png";

        utility.timerCallback();
        const auto u = render (utility, "view-utility" + suffix);
        // The curve's grey at the third point, in the view's coordinates at twice the size.
        const auto& levels = utility.getDisplay().getLevels();
        ASSERT_EQ (levels.size(), 8u);
        const auto onCurve = u.getPixelAt (2 * (1 + 95), 2 * (40 + (int) (145.0f - 114.0f * levels[2])));
        EXPECT_TRUE (near (onCurve, juce::Colour (0xff8f8f8fu), 40)) << onCurve.toDisplayString (true);

        const auto o = render (ott, "view-ott" + suffix);
        // As the editor shows it at its default size, 1062 of 1586 pixels wide.
        EXPECT_TRUE (contactsheet::saveRender (ott.createComponentSnapshot (ott.getLocalBounds(), true, 1062.0f / 1586.0f),
                                               "view-ott-default-scale" + suffix));
        // The low bar's bottom is the pale end of its gradient.
        EXPECT_TRUE (near (o.getPixelAt (2 * 40, 2 * 184), juce::Colour (0xffe1ddc5u), 24))
            << o.getPixelAt (2 * 40, 2 * 184).toDisplayString (true);

        hover (eq.getController(), ThreeBandController::midGain);
        render (eq, "view-eq-hover-mid" + suffix);
        eq.getController().mouseExit (event (eq.getController(), {}, {}, {}));

        hover (comp.getController(), TruncatedPyramidControllerRevAt::threshold);
        const auto c = render (comp, "view-comp-hover-threshold" + suffix);
        // The outline's accent on the plateau, under the threshold handle's left.
        const auto& l = TruncatedPyramidControllerRevAt::layout (328, 148, param ("SCompAtk").getValue(), -32.0f,
                                                                 param ("SCompRel").getValue());
        const auto plateau = c.getPixelAt (2 * (1 + l.third + 20), 2 * (40 + (int) l.plateauY));
        EXPECT_TRUE (near (plateau, juce::Colour (0xffead03du), 24)) << plateau.toDisplayString (true);
        // The threshold handle in the foreground colour: dark on light, light on dark.
        const auto handle = comp.getController().getHandleBounds (TruncatedPyramidControllerRevAt::threshold);
        const auto mark = c.getPixelAt (2 * (1 + handle.getCentreX()), 2 * (40 + handle.getCentreY()));
        EXPECT_EQ (brightness (mark) > 128, dark) << mark.toDisplayString (true);
        comp.getController().mouseExit (event (comp.getController(), {}, {}, {}));
    }

    for (EffectView* v : std::initializer_list<EffectView*> { &utility, &ott, &eq, &comp })
        v->setLookAndFeel (nullptr);
}

TEST_F (DisplayRenderFixture, EveryDisplayDrawsInsideItsWell)
{
    UtilityView utility (processor);
    finish (utility, 17, { "UtPan", "UtGain" }, { "Pan", "Gain" });
    utility.getDisplay().setLevels ({ 0.9f, 0.8f, 0.7f, 0.6f, 0.6f, 0.7f, 0.8f, 0.9f });

    CompressorView eq (processor, param ("EqGLo"), param ("EqLmf"), param ("EqGMid"), param ("EqMhf"), param ("EqGHi"));
    finish (eq, 26, { "EqGain", "EqAmt" }, { "Gain", "Mix" });
    // Full bars to both sides, where their corners meet the well's.
    setPlain ("EqGLo", 20.0f);
    setPlain ("EqGHi", 20.0f);

    CompressorPlusView comp (processor, param ("SCompAtk"), param ("SCompThr"), param ("SCompRel"));
    finish (comp, 19, { "SCompGain", "SCompAmt" }, { "Gain", "Mix" });
    // The outline's thick line starts at the display's left edge and ends at its right.
    setPlain ("SCompThr", -45.0f);

    for (bool dark : { false, true })
    {
        SCOPED_TRACE (dark ? "dark" : "light");
        theme (dark);
        state.setValue ("Dark", dark);
        uitest::deliverPostedCalls();
        EXPECT_EQ (pixelsDrawnOutsideTheWell (utility, utility.getDisplay()), 0) << "Utility";
        EXPECT_EQ (pixelsDrawnOutsideTheWell (eq, eq.getController()), 0) << "EQ";
        EXPECT_EQ (pixelsDrawnOutsideTheWell (comp, comp.getController()), 0) << "Comp";
    }

    for (EffectView* v : std::initializer_list<EffectView*> { &utility, &eq, &comp })
        v->setLookAndFeel (nullptr);
}

TEST_F (EditorFixture, TheEqBandsKeepTheirGapsAtEveryWindowSize)
{
    auto& e = open (true);
    state().setValue ("Proc", chain ({ -1, -1, -1, -1, -1, 26, -1 }));
    uitest::deliverPostedCalls();
    auto& controller = dynamic_cast<CompressorView&> (root().view (26)).getController();
    for (const auto* id : { "EqGLo", "EqGMid", "EqGHi" })
        processor->getParameterMap().setValue (id, 0.0f);
    uitest::deliverPostedCalls();

    for (bool dark : { false, true })
    {
        state().setValue ("Dark", dark);
        // Whole and fractional scales, from the smallest window to the largest.
        for (const auto size : { juce::Point<int> (793, 510), juce::Point<int> (1062, 683), juce::Point<int> (1186, 763),
                                 juce::Point<int> (1300, 836), juce::Point<int> (1586, 1020) })
        {
            SCOPED_TRACE ((dark ? "dark " : "light ") + size.toString());
            e.setSize (size.x, size.y);
            const auto image = e.createComponentSnapshot (e.getLocalBounds(), true, 1.0f);
            const auto l = ThreeBandController::layout (controller.getWidth(), controller.getHeight(), 0.0f,
                                                        processor->getParameterMap().getParameter ("EqLmf")->getValue(), 0.0f,
                                                        processor->getParameterMap().getParameter ("EqMhf")->getValue(), 0.0f);

            // A row through the upper part of the bars, clear of the gain handles above them.
            const auto rowY = (float) l.bars[1].getY() + 10.0f;
            for (int gap = 0; gap < 2; ++gap)
            {
                const auto& left = l.bars[(size_t) gap];
                const auto& right = l.bars[(size_t) gap + 1];
                const auto from = e.getLocalPoint (&controller, juce::Point<float> ((float) left.getRight(), rowY));
                const auto to = e.getLocalPoint (&controller, juce::Point<float> ((float) right.getX(), rowY));
                const auto y = juce::roundToInt (from.y);
                const auto leftBar = image.getPixelAt ((int) from.x - 3, y), rightBar = image.getPixelAt ((int) to.x + 3, y);

                // Some pixel between the bars shows the well, not a bar.
                int widest = 0;
                for (int x = (int) std::floor (from.x) - 1; x <= (int) std::ceil (to.x); ++x)
                    widest = juce::jmax (widest, juce::jmin (distance (image.getPixelAt (x, y), leftBar),
                                                             distance (image.getPixelAt (x, y), rightBar)));
                EXPECT_GT (widest, 40) << "gap " << gap << " at " << from.x << ".." << to.x;
            }
        }
    }
}

} // namespace effect_displays_render_test
