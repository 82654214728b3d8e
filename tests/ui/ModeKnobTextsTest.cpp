// The mode panels' pure parts: value texts, the small knob's geometry and
// meter clamping, and the follower meter's glide.
#include "Source/ui/ValueTexts.h"
#include "Source/ui/VandrelLookAndFeel.h"
#include "Source/ui/modes/FollowerPanel.h"
#include "Source/ui/modes/SequencerKnob.h"
#include "UiTestSupport.h"
#include <gtest/gtest.h>
#include <limits>

// Checks the small pure pieces behind the mode panels without opening an editor: functions that
// turn a number into display text, the knob's areas and its stored meter level, and the follower
// meter's step per tick. Most tests run a table of inputs against exact expected results,
// including values that are not finite or lie outside the range. One test renders a knob and
// samples single pixels, so it depends on the geometry that the area test fixes. The meter test
// calls one function repeatedly on a shared smoothed value, so the order of its calls matters.
TEST (ModeKnobTexts, LfoFreeRateCutsToTwoOrOneDecimals)
{
    // Digits are cut, not rounded: 0.459 gives 0.45, and from 10 up only one decimal stays, so
    // 12.57 gives 12.5. The 0.29 rows guard the cut against binary fractions: 0.29 * 100 is
    // 28.999999999999996, which a bare truncation would show as 0.28. Both 0.03 and 0.0399 read
    // 0.04, and zero reads 0.01.
    const std::vector<std::pair<double, const char*>> cases {
        { 0.04, "0.04" }, { 0.0399, "0.04" }, { 0.03, "0.04" }, { 0.05, "0.05" }, { 0.0, "0.01" },
        { 1.0, "1" }, { 0.459, "0.45" }, { 5.999, "5.99" }, { 6.0, "6" }, { 0.29, "0.29" },
        { (double) 0.29f, "0.29" }, { 9.999, "9.99" }, { 10.0, "10" }, { 12.57, "12.5" }, { 2.5, "2.5" },
    };
    for (const auto& [hz, text] : cases)
        EXPECT_EQ (ValueTexts::lfoFreeRate (hz), text) << hz;
    EXPECT_EQ (ValueTexts::lfoFreeRate (std::numeric_limits<double>::quiet_NaN()), "");
}

TEST (ModeKnobTexts, NoteLengthsFollowTheSyncChoicesAndEndAtTheLast)
{
    // The index arrives as a double and its fraction is dropped, so 2.9 still names choice 2.
    // Choice 19 is the last; 20 and above, like negative values, give an empty text.
    const std::vector<std::pair<double, const char*>> cases {
        { 0, "8" }, { 2, "4" }, { 2.9, "4" }, { 5, "1.5" }, { 9, "1/4D" }, { 10, "1/4T" }, { 11, "1/4" },
        { 17, "1/16" }, { 19, "1/64" }, { 20, "" }, { 100, "" }, { -1, "" },
    };
    for (const auto& [index, text] : cases)
        EXPECT_EQ (ValueTexts::lfoNoteLength (index), text) << index;
}

TEST (ModeKnobTexts, IntegersAreCutTowardZero)
{
    // Rounding would show 50 here, and 100 for 99.99 before the value is really full.
    EXPECT_EQ (ValueTexts::truncatedInteger (49.9), "49");
    EXPECT_EQ (ValueTexts::truncatedInteger (99.99), "99");
    EXPECT_EQ (ValueTexts::truncatedInteger (100.0), "100");
    EXPECT_EQ (ValueTexts::truncatedInteger (0.0), "0");
    // Converting infinity to an integer type is undefined in C++, so it has to be caught before
    // the cut.
    EXPECT_EQ (ValueTexts::truncatedInteger (std::numeric_limits<double>::infinity()), "");
}

TEST (SequencerKnob, AreasFollowTheWidth)
{
    kelo::CustomState state { "CPARAMSv2" };
    state.addEntry ("Dark", false);
    SequencerKnob knob (state);

    using R = juce::Rectangle<float>;
    // Both insets come from the width alone, in whole pixels: a fifth for the ring and a twelfth
    // for the arc. At 90x60 these are 18 and 7, so the ring is 90 - 36 = 54 wide and 60 - 36 = 24
    // high. At 30x8 the ring's height would be 8 - 12, and is held at 0. The radius is half the
    // arc's width.
    struct Case { int w, h; R ring, arc; float radius; };
    const std::vector<Case> cases {
        { 84, 84, { 16, 16, 52, 52 }, { 7, 7, 70, 70 }, 35.0f },
        { 90, 60, { 18, 18, 54, 24 }, { 7, 7, 76, 46 }, 38.0f },
        { 4, 4, { 0, 0, 4, 4 }, { 0, 0, 4, 4 }, 2.0f },
        { 30, 8, { 6, 6, 18, 0 }, { 2, 2, 26, 4 }, 13.0f },
    };
    for (const auto& c : cases)
    {
        knob.setSize (c.w, c.h);
        EXPECT_EQ (knob.getRingArea(), c.ring) << c.w << "x" << c.h;
        EXPECT_EQ (knob.getArcArea(), c.arc) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ (knob.getArcRadius(), c.radius);
    }
}

TEST (SequencerKnob, MeterLevelIsClampedAndStartsAboveFull)
{
    kelo::CustomState state { "CPARAMSv2" };
    state.addEntry ("Dark", false);
    SequencerKnob knob (state);
    // 1.5 lies outside the 0 to 1 that setMeterLevel stores, so a fresh knob differs from one that
    // was given a level.
    EXPECT_FLOAT_EQ (knob.meterLevel, 1.5f);

    // NaN needs its own row because it fails both comparisons of an ordinary clamp and would pass
    // through unchanged.
    const std::vector<std::pair<float, float>> cases {
        { 0.3f, 0.3f }, { 1.7f, 1.0f }, { -0.2f, 0.0f }, { std::numeric_limits<float>::quiet_NaN(), 0.0f },
        { std::numeric_limits<float>::infinity(), 1.0f },
    };
    for (const auto& [in, stored] : cases)
    {
        knob.setMeterLevel (in);
        EXPECT_FLOAT_EQ (knob.meterLevel, stored) << in;
    }
}

TEST (SequencerKnob, NameLabelDrawsNoControlCharacters)
{
    // The character is joined on at run time; in a literal, a hex escape would also swallow the D
    // and e that follow.
    EXPECT_EQ (SequencerKnob::NameLabel::printable (juce::String::charToString ((juce::juce_wchar) 3) + "Detection"), "Detection");
    EXPECT_EQ (SequencerKnob::NameLabel::printable ("Rate"), "Rate");
}

TEST (SequencerKnob, TextIsTheOwnersOrOneDecimal)
{
    kelo::CustomState state { "CPARAMSv2" };
    state.addEntry ("Dark", false);
    SequencerKnob knob (state);
    EXPECT_EQ (knob.getValueText (12.34), "12.3");
    // Once set, the owner's function replaces the default text: 12.94 would otherwise keep a
    // decimal.
    knob.valueToText = [] (double v) { return ValueTexts::truncatedInteger (v); };
    EXPECT_EQ (knob.getValueText (12.94), "12");
}

TEST (SequencerKnob, ArcPointerAndMeterLandWhereTheValueAndLevelSay)
{
    kelo::CustomState state { "CPARAMSv2" };
    state.addEntry ("Dark", false);
    VandrelLookAndFeel lf;
    SequencerKnob knob (state);
    knob.setLookAndFeel (&lf);
    knob.setRange (0.0, 100.0);
    // At this size the arc runs on a circle around (42, 42) with radius 35, so 9, 12, 3 and 6
    // o'clock are (7, 42), (42, 7), (77, 42) and (42, 77).
    knob.setBounds (0, 0, 84, 84);
    knob.valueToText = [] (double) { return juce::String(); };

    const auto accent = lf.colour (0), ink = lf.colour (4);
    // The tolerance allows for blended edges. The alpha test applies to the rendered pixel, so an
    // unpainted one never matches a dark colour.
    const auto near = [] (juce::Colour a, juce::Colour b) {
        return std::abs (a.getRed() - b.getRed()) < 40 && std::abs (a.getGreen() - b.getGreen()) < 40
            && std::abs (a.getBlue() - b.getBlue()) < 40 && a.getAlpha() > 200;
    };

    // Value 0: no arc at 9 o'clock, the pointer at 6 o'clock.
    knob.setValue (0.0);
    EXPECT_FALSE (near (uitest::pixelAt (knob, 7, 42), accent));
    EXPECT_TRUE (near (uitest::pixelAt (knob, 42, 77), ink));

    // Full value: the arc has passed 9 and 12 o'clock; the pointer is back at 6.
    knob.setValue (100.0);
    EXPECT_TRUE (near (uitest::pixelAt (knob, 7, 42), accent));
    EXPECT_TRUE (near (uitest::pixelAt (knob, 42, 7), accent));

    // Half: the arc reaches 12 o'clock from 6 through 9, and not 3 o'clock.
    knob.setValue (50.0);
    EXPECT_TRUE (near (uitest::pixelAt (knob, 7, 42), accent));
    EXPECT_FALSE (near (uitest::pixelAt (knob, 77, 42), accent));

    // The meter: a quarter lights the ring between 6 and 9 o'clock only; no meter, nothing.
    knob.setValue (0.0);
    // The three points sit an eighth, three eighths and five eighths of a turn after 6 o'clock, so
    // levels 0.25, 0.5 and 0.8 each reach one point more.
    const auto meterPixel = [&knob] (int x, int y) { return uitest::pixelAt (knob, x, y).getAlpha() > 100; };
    knob.showMeter = true;
    knob.setMeterLevel (0.25f);
    EXPECT_TRUE (meterPixel (22, 62));
    EXPECT_FALSE (meterPixel (22, 21));
    knob.setMeterLevel (0.5f);
    EXPECT_TRUE (meterPixel (22, 21));
    EXPECT_FALSE (meterPixel (61, 21));
    knob.setMeterLevel (0.8f);
    EXPECT_TRUE (meterPixel (61, 21));
    knob.showMeter = false;
    EXPECT_FALSE (meterPixel (22, 62));

    // JUCE expects a look and feel to be released by its components before it is destroyed.
    knob.setLookAndFeel (nullptr);
}

TEST (FollowerMeter, JumpsUpAndGlidesDownInFiveTicks)
{
    juce::SmoothedValue<float> display;
    display.reset (5);
    display.setCurrentAndTargetValue (0.0f);

    EXPECT_FLOAT_EQ (FollowerPanel::nextMeterValue (display, 0.8f), 0.8f);
    std::vector<float> glide;
    // The drop of 0.5 over five ticks is 0.1 each. Passing the same target again must not restart
    // the glide, or the second step would be (0.7 - 0.3) / 5 = 0.08. The sixth call shows that it
    // rests at the target.
    for (int i = 0; i < 6; ++i)
        glide.push_back (FollowerPanel::nextMeterValue (display, 0.3f));
    const std::vector<float> expected { 0.7f, 0.6f, 0.5f, 0.4f, 0.3f, 0.3f };
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR (glide[i], expected[i], 1.0e-5f) << i;

    // A newer, lower level restarts the glide from where it is.
    FollowerPanel::nextMeterValue (display, 0.8f);
    FollowerPanel::nextMeterValue (display, 0.3f); // 0.7
    // From 0.7 to 0.2 over a fresh five ticks is again 0.1 a tick.
    EXPECT_NEAR (FollowerPanel::nextMeterValue (display, 0.2f), 0.6f, 1.0e-5f);
    // A level that is not a number reads as silence.
    EXPECT_LE (FollowerPanel::nextMeterValue (display, std::numeric_limits<float>::quiet_NaN()), 0.6f);
}
