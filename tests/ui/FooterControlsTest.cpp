/*
 * Checks the footer's value bars, plain and ranged, and the switches used with them, by driving
 * the controls with parameter writes and synthetic mouse events and then reading texts, gestures
 * and pixels. A value written to the parameter map is passed on by
 * kelo::ParameterAttachment::pollAll(), so the tests poll before they read a control. The macro
 * switches follow keys of a CustomState instead, and a write from another thread needs
 * uitest::deliverPostedCalls() before the switch is read.
 */
#include "RangeControlTestSupport.h"
#include "Source/ui/FooterSlider.h"
#include "Source/ui/FooterSliderSE.h"
#include "Source/ui/MacroSwitches.h"
#include "Source/ui/MotionButton.h"
#include "Source/ui/ValueTexts.h"
#include "kelo/ParameterAttachment.h"
#include <thread>

namespace footer_controls_test
{

using namespace rangetest;

namespace
{
// Plays the part of the editor: controls placed in it find the look through JUCE's parent lookup,
// so a test changes the look of all of them by setting it on this one component.
struct FooterFixture : Fixture
{
    juce::Component editor;

    FooterFixture()
    {
        editor.setLookAndFeel (&lookAndFeel);
        editor.setSize (1586, 1020);
    }
    // Detaches the look before the members are destroyed, because a JUCE component must not
    // outlive a look it still refers to.
    ~FooterFixture() override { editor.setLookAndFeel (nullptr); }

    // Returns the reference it was given. The caller keeps ownership, so a control declared in the
    // test body is gone before its parent, which belongs to the fixture.
    template <typename C>
    C& place (C& c, juce::Rectangle<int> bounds)
    {
        editor.addAndMakeVisible (c);
        c.setBounds (bounds);
        return c;
    }
};
} // namespace

TEST_F (FooterFixture, FixedFooterWritesTheValueWithItsUnit)
{
    FooterSlider out (param ("Gain"), "Out", "dB", FooterSlider::labelLeft);
    FooterSlider mix (param ("Mix"), "Mix", "%", FooterSlider::labelRight);
    place (out, { 1046, 958, 488, 30 });
    place (mix, { 60, 958, 480, 30 });

    EXPECT_EQ (out.getSlider().getComponentID(), "Gain");
    // The bar is inset by 74 on both sides, 488 - 2 x 74 = 340, and by 8 above and below, 30 - 2 x
    // 8 = 14.
    EXPECT_EQ (out.getSlider().getBounds(), juce::Rectangle<int> (74, 8, 340, 14));

    // Covers the rules of the text: -60 dB reads "-inf" without its unit, gains above zero get a
    // plus sign, zero gets none, and 3.4 is cut to a whole number.
    const struct { const char* id; float value; const char* text; } cases[] = {
        { "Gain", -60.0f, "-inf" },
        { "Gain", -12.0f, "-12dB" },
        { "Gain", 0.0f, "0dB" },
        { "Gain", 3.4f, "+3dB" },
        { "Gain", 15.0f, "+15dB" },
        { "Mix", 75.0f, "75%" },
        { "Mix", 0.0f, "0%" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id) + " " + juce::String (c.value));
        map.setValue (c.id, c.value);
        kelo::ParameterAttachment::pollAll();
        EXPECT_EQ ((juce::String (c.id) == "Gain" ? out : mix).getValueText(), c.text);
    }

    // No double-click return to the default: the footer has none.
    map.setValue ("Gain", -12.0f);
    kelo::ParameterAttachment::pollAll();
    EXPECT_FALSE (out.getSlider().isDoubleClickReturnEnabled());
}

TEST_F (FooterFixture, FixedFooterDragIsOneGesture)
{
    FooterSlider mix (param ("Mix"), "Mix", "%", FooterSlider::labelRight);
    place (mix, { 60, 958, 480, 30 });
    GestureCounter counter (param ("Mix"));
    auto& slider = mix.getSlider();
    drag (slider, { 100, 7 }, { 250, 7 });
    // Two positions within one press must still give the host a single begin and end pair.
    EXPECT_EQ (counter.begins, 1);
    EXPECT_EQ (counter.ends, 1);
    EXPECT_GT (param ("Mix").getValue(), 0.6f);
    // The expected text is built from the slider's own value, so the test does not depend on the
    // exact value the pixel position gives.
    EXPECT_EQ (mix.getValueText(), ValueTexts::footerValue ((float) slider.getValue(), "%", 0.0f));
}

TEST_F (FooterFixture, DynamicFooterShowsTheReadOutInPercentAndTheDotFollowsTheAmount)
{
    prepare();
    FooterSliderSE out (processor, "OutDyn", "Out", "dB", FooterSliderSE::labelLeft);
    place (out, { 1046, 958, 488, 30 });
    auto& bar = out.getRangeBar();

    // The start's value, in percent whatever the unit (OutDyn starts at 10).
    EXPECT_EQ (out.getValueText(), "10%");
    map.setValue ("OutDynS", 30.0f);
    kelo::ParameterAttachment::pollAll();
    EXPECT_EQ (out.getValueText(), "30%");

    // Dragging the end shows the end during the drag and keeps it afterwards.
    int repaintsAsked = 0;
    bar.onDrag = [&] { ++repaintsAsked; };
    const auto endX = 336.0f;   // W x 1.0
    bar.mouseDown (event (bar, { endX, 7 }, { endX, 7 }));
    bar.mouseDrag (event (bar, { 320, 7 }, { endX, 7 }));
    // 168 is half of the bar's width of 336, so the end handle lands on 0.5, read out as 50%.
    bar.mouseDrag (event (bar, { 168, 7 }, { endX, 7 }));
    EXPECT_EQ (out.getValueText(), "50%");
    bar.mouseUp (event (bar, { 168, 7 }, { endX, 7 }, {}));
    EXPECT_EQ (out.getValueText(), "50%");
    // One call for each of the two mouseDrag events; the press and the release add none.
    EXPECT_EQ (repaintsAsked, 2);
    EXPECT_FLOAT_EQ (param ("OutDynE").convertFrom0to1 (param ("OutDynE").getValue()), 50.0f);

    // v = start + (end - start) x amount, linear.
    publishAmount (50.0f);
    // The indicator is normalised: with start 30%, end 50% and amount 50%, it stands at 0.3 + 0.2
    // x 0.5 = 0.4.
    EXPECT_NEAR (bar.getIndicatorValue(), 0.3f + 0.2f * 0.5f, 1.0e-5f);
}

TEST_F (FooterFixture, FooterLayoutsPutTheTextsBesideTheBar)
{
    // Mix (480 x 30, name right) and Out (488 x 30, name left) as the editor places them.
    const auto mixAreas = FooterControl::layout (480, 30, false);
    EXPECT_EQ (mixAreas.left, juce::Rectangle<int> (11, 4, 75, 22));
    EXPECT_EQ (mixAreas.right, juce::Rectangle<int> (399, 4, 75, 22));
    const auto outAreas = FooterControl::layout (488, 30, true);
    EXPECT_EQ (outAreas.left, juce::Rectangle<int> (4, 4, 75, 22));
    EXPECT_EQ (outAreas.right, juce::Rectangle<int> (412, 4, 75, 22));
}

TEST_F (FooterFixture, FootersDrawTheirBarsOnlyUnderTheEditorsLook)
{
    FooterSlider mix (param ("Mix"), "Mix", "%", FooterSlider::labelRight);
    FooterSliderSE mixRange (processor, "DryWetDyn", "Mix", "%", FooterSliderSE::labelRight);
    place (mix, { 0, 0, 480, 30 });
    place (mixRange, { 0, 40, 480, 30 });
    map.setValue ("Mix", 50.0f);
    kelo::ParameterAttachment::pollAll();

    for (bool dark : { false, true })
    {
        theme (dark);
        // Fill left of the thumb, track right of it.
        EXPECT_TRUE (near (uitest::pixelAt (mix.getSlider(), 60, 7), lookAndFeel.colour (0)));
        EXPECT_TRUE (near (uitest::pixelAt (mix.getSlider(), 300, 7), lookAndFeel.colour (17)));
        EXPECT_TRUE (near (uitest::pixelAt (mixRange.getRangeBar(), 200, 10), lookAndFeel.colour (15)));
    }

    juce::LookAndFeel_V4 plain;
    // Both footers take the new look from their parent; under a stock JUCE look they must draw
    // nothing rather than fall back to a default slider.
    editor.setLookAndFeel (&plain);
    EXPECT_TRUE (drawsNothing (mix));
    EXPECT_TRUE (drawsNothing (mixRange));
    // The plain look is a local declared after the footers, so it is destroyed first; the editor
    // must be given its own look back before that happens.
    editor.setLookAndFeel (&lookAndFeel);
}

//==============================================================================
TEST_F (FooterFixture, MacroSwitchesFlipTheirKeysAndSayWhich)
{
    DryWetMacroBtn mixSwitch (state);
    OutputMacroBtn outSwitch (state);
    place (mixSwitch, { 518, 965, 17, 17 });
    place (outSwitch, { 1049, 965, 17, 17 });

    // The casts give both pointers the common base type that the braced list needs.
    for (auto* s : { static_cast<MacroSwitch*> (&mixSwitch), static_cast<MacroSwitch*> (&outSwitch) })
    {
        const auto key = s == &mixSwitch ? "DryWetMacro" : "OutMacro";
        SCOPED_TRACE (key);
        EXPECT_EQ (s->getTooltip(), "Dynamic: OFF");

        uitest::click (*s);
        EXPECT_EQ ((int) state.getValue (key), 1);
        EXPECT_EQ (s->getTooltip(), "Dynamic: ON");

        uitest::click (*s);
        EXPECT_EQ ((int) state.getValue (key), 0);
        EXPECT_EQ (s->getTooltip(), "Dynamic: OFF");
    }

    // A host restoring state writes the key on its own thread.
    std::thread host ([this] { state.setValue ("OutMacro", 1); });
    host.join();
    // The join only ensures that the key is written; the switch itself catches up when the posted
    // calls run on this thread.
    uitest::deliverPostedCalls();
    EXPECT_EQ (outSwitch.getSwitchState(), 1);
    // The write to OutMacro must not reach the switch bound to the other key.
    EXPECT_EQ (mixSwitch.getSwitchState(), 0);

    // Without the key a switch stays off until it is written.
    kelo::CustomState empty ("EMPTY");
    DryWetMacroBtn orphan (empty);
    EXPECT_EQ (orphan.getTooltip(), "Dynamic: OFF");
}

TEST_F (FooterFixture, MotionSwitchesToggleAndLabelledOnesSaySo)
{
    MotionButton plainSwitch;
    MotionButtonWithTT labelled ("Loop");
    EXPECT_EQ (plainSwitch.getName(), "ENABLE");
    place (labelled, { 0, 0, 18, 18 });

    // The tooltip joins the label to the toggle state, so it has to change with the click.
    EXPECT_EQ (labelled.getTooltip(), "Loop: OFF");
    uitest::click (labelled);
    EXPECT_TRUE (labelled.getToggleState());
    EXPECT_EQ (labelled.getTooltip(), "Loop: ON");
}

} // namespace footer_controls_test
