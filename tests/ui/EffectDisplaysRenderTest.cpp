// Renders of the Utility, OTT, EQ and Comp views with their displays in both
// themes, written to the build tree's "renders" folder for a person to look
// at, with pixel probes of what must show.
#include "ContactSheet.h"
#include "RangeControlTestSupport.h"
#include "Source/main/VUtility.h"
#include "Source/ui/views/CompressorPlusView.h"
#include "Source/ui/views/CompressorView.h"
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

} // namespace effect_displays_render_test
