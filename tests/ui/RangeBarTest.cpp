/*
 * Drives a range slider with synthetic mouse events and checks the two parameters behind it, its
 * tooltip, its indicator dot and its painted pixels. The fixture writes a start and an end in
 * percent and polls the attachments, then a test acts on the bar and reads the parameters back in
 * the same units. Handles are drawn at 200 times their fraction, while a dragged pointer is read
 * over 196 pixels, so expected numbers depend on which scale applies.
 */
#include "RangeControlTestSupport.h"
#include "Source/ui/MainDynamicSlider.h"
#include "kelo/ParameterAttachment.h"

namespace range_bar_test
{

using namespace rangetest;

namespace
{
/** The Sequencer panel's range slider, 200 x 16 (W = 196). */
struct BarFixture : Fixture
{
    MainDynamicSlider bar { processor, "SeqRange", "Main range" };

    BarFixture()
    {
        bar.setLookAndFeel (&lookAndFeel);
        bar.setBounds (0, 0, 200, 16);
        bar.setVisible (true);
    }
    // lookAndFeel is a base class member and outlives bar, which still lets go of it before either
    // is destroyed.
    ~BarFixture() override { bar.setLookAndFeel (nullptr); }

    // getValue() is normalised to 0..1, so it is converted to the parameter's own units, the ones
    // range() takes.
    float plain (const char* id) { auto& p = param (id); return p.convertFrom0to1 (p.getValue()); }

    void range (float start, float end)
    {
        map.setValue ("SeqRangeS", start);
        map.setValue ("SeqRangeE", end);
        kelo::ParameterAttachment::pollAll();
    }
};
} // namespace

TEST_F (BarFixture, PressAndDragMoveTheNearerHandleToThePointer)
{
    // The result is the release point over 196: 98 gives 50 and 49 gives 25, while -20 is held at
    // 0.
    const struct { float start, end, from, to, expectedStart, expectedEnd; } cases[] = {
        { 20, 80, 60, 98, 50, 80 },      // nearer the start (|60 - 40| < |60 - 160|)
        { 20, 80, 150, 49, 20, 25 },     // the end, pulled below the start: a falling range
        { 20, 80, 30, 196, 100, 80 },    // past the end, held at the scale's end
        { 20, 80, 30, -20, 0, 80 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.from) + " -> " + juce::String (c.to));
        range (c.start, c.end);
        // Created after range(), so the counts cover the drag alone; a sum of 1 shows that one
        // handle took part.
        GestureCounter s (param ("SeqRangeS")), e (param ("SeqRangeE"));
        drag (bar, { c.from, 8 }, { c.to, 8 });
        EXPECT_FLOAT_EQ (plain ("SeqRangeS"), c.expectedStart);
        EXPECT_FLOAT_EQ (plain ("SeqRangeE"), c.expectedEnd);
        EXPECT_EQ (s.begins + e.begins, 1);
        EXPECT_EQ (s.ends + e.ends, 1);
    }

    // Swap, spread and reset; the wheel does nothing.
    range (20, 80);
    bar.mouseDown (event (bar, { 40, 8 }, { 40, 8 }, juce::ModifierKeys::rightButtonModifier));
    bar.mouseUp (event (bar, { 40, 8 }, { 40, 8 }, {}));
    EXPECT_FLOAT_EQ (plain ("SeqRangeS"), 80.0f);
    EXPECT_FLOAT_EQ (plain ("SeqRangeE"), 20.0f);

    const auto alt = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier);
    bar.mouseDown (event (bar, { 40, 8 }, { 40, 8 }, alt));
    bar.mouseUp (event (bar, { 40, 8 }, { 40, 8 }, juce::ModifierKeys::altModifier));
    EXPECT_FLOAT_EQ (plain ("SeqRangeS"), 0.0f);
    EXPECT_FLOAT_EQ (plain ("SeqRangeE"), 100.0f);

    // The start leaves 0 first, or the reset could not be seen. It is drawn at 60, under the
    // double click, and the wheel event lies on the end at 140.
    range (30, 70);
    bar.mouseDoubleClick (event (bar, { 60, 8 }, { 60, 8 }));
    EXPECT_FLOAT_EQ (plain ("SeqRangeS"), 0.0f);
    bar.mouseWheelMove (event (bar, { 140, 8 }, { 140, 8 }), { 0.0f, 0.5f, false, false, false });
    EXPECT_FLOAT_EQ (plain ("SeqRangeE"), 70.0f);
}

TEST_F (BarFixture, HoverTextReadsTheNearerHandleWithinTwentyPixels)
{
    range (37, 80);
    // No text before the pointer has moved over the bar.
    EXPECT_EQ (bar.getTooltip(), "cappero");

    const struct { float x; const char* text; } cases[] = {
        { 74.0f + 19.0f, "37%" },   // start drawn at 200 * 0.37 = 74
        { 74.0f - 21.0f, "cappero" },
        { 150.0f, "80%" },
        { 110.0f, "cappero" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.x);
        bar.mouseMove (event (bar, { c.x, 8 }, { c.x, 8 }));
        EXPECT_EQ (bar.getTooltip(), c.text);
    }
}

TEST_F (BarFixture, DotMovesLinearlyWithinTheRange)
{
    range (20, 80);
    bar.setSourceValue (0.5f);
    EXPECT_FLOAT_EQ (bar.getIndicatorValue(), 0.5f);
    // Falling from 80, a quarter of the 60 wide span gives 80 - 15 = 65.
    range (80, 20);
    bar.setSourceValue (0.25f);
    EXPECT_FLOAT_EQ (bar.getIndicatorValue(), 0.65f);
}

TEST_F (BarFixture, PaintsTheRangeInItsDirectionsColourAndNothingUnderAPlainLook)
{
    for (bool dark : { false, true })
    {
        theme (dark);
        range (20, 80);
        // Source value 0 puts the dot on the start, at x 40 when rising and 160 when falling,
        // clear of the sampled pixels.
        bar.setSourceValue (0.0f);
        // Middle of the range, away from the dot and the handles; left of the range is the track.
        EXPECT_TRUE (near (uitest::pixelAt (bar, 120, 12), lookAndFeel.colour (15))) << uitest::pixelAt (bar, 120, 12).toString();
        EXPECT_TRUE (near (uitest::pixelAt (bar, 20, 8), lookAndFeel.colour (17))) << uitest::pixelAt (bar, 20, 8).toString();
        range (80, 20);
        EXPECT_TRUE (near (uitest::pixelAt (bar, 100, 12), lookAndFeel.colour (14))) << uitest::pixelAt (bar, 100, 12).toString();
    }

    juce::LookAndFeel_V4 plain;
    bar.setLookAndFeel (&plain);
    EXPECT_TRUE (drawsNothing (bar));
    // plain is local to this test and bar outlives it, so the fixture's look goes back before
    // plain is destroyed.
    bar.setLookAndFeel (&lookAndFeel);
}

} // namespace range_bar_test
