#include "Source/ui/RangeGesture.h"
#include <gtest/gtest.h>
#include <cmath>

namespace range_gesture_test
{

namespace
{
using Event = RangeGesture::Event;
constexpr float tolerance = 1.0e-5f;

/** A control without a component: an 84-pixel knob (or a bar of the given width)
    whose handles store what is written. It fails the test when a write lands
    outside a gesture or gestures nest, and counts begins and ends. */
struct FakeControl : RangeGesture::Target
{
    FakeControl (float start = 0.0f, float end = 1.0f) : positions { start, end, 1.0f } {}

    float positions[3];
    float resets[3] { 0.1f, 0.9f, 0.5f };
    float width = 340.0f;
    bool mirrored = false;   // the parameter runs against the knob
    int staticHandle = -1;
    int begins[3] {}, ends[3] {};
    bool open[3] {};

    float getPosition (int h) const override { return positions[h]; }
    void writePosition (int h, float p) override
    {
        EXPECT_TRUE (open[h]) << "write outside a gesture on handle " << h;
        EXPECT_TRUE (p >= 0.0f && p <= 1.0f) << p;
        positions[h] = p;
    }
    void beginGesture (int h) override { EXPECT_FALSE (open[h]) << "nested gesture"; open[h] = true; ++begins[h]; }
    void endGesture (int h) override { EXPECT_TRUE (open[h]) << "end without begin"; open[h] = false; ++ends[h]; }
    float getResetPosition (int h) const override { return resets[h]; }
    float getWidth() const override { return width; }
    int getStaticHandle() const override { return staticHandle; }

    juce::Point<float> getHandlePoint (int h) const override { return RangeGesture::arcPoint ({ 42, 42 }, 35.0f, positions[h]); }

    float getParameterValue (int h) const override { return mirrored ? 1.0f - positions[h] : positions[h]; }
    void writeParameterValue (int h, float v) override { writePosition (h, mirrored ? 1.0f - v : v); }

    int totalBegins() const { return begins[0] + begins[1] + begins[2]; }
    int totalEnds() const { return ends[0] + ends[1] + ends[2]; }
    bool anyOpen() const { return open[0] || open[1] || open[2]; }
};

Event at (juce::Point<float> p, bool ctrl = false, bool shift = false)
{
    Event e;
    e.position = p;
    e.ctrl = ctrl;
    e.shift = shift;
    return e;
}

Event rightAt (juce::Point<float> p) { auto e = at (p); e.rightButton = true; return e; }
} // namespace

TEST (RangeGesture, RotaryDragSpeeds)
{
    // The drag follows the distance from the press point, whatever the steps in between.
    const struct { const char* what; float from, rise; bool ctrl; float expected; } cases[] = {
        { "250 px cross the scale", 0.0f, 250.0f, false, 1.0f },
        { "125 px cross half of it", 0.0f, 125.0f, false, 0.5f },
        { "with ctrl 2500 px cross it", 0.0f, 2500.0f, true, 1.0f },
        { "with ctrl 250 px are a tenth", 0.0f, 250.0f, true, 0.1f },
        { "downwards lowers, held at 0", 0.5f, -500.0f, false, 0.0f },
        { "held at 1", 0.5f, 500.0f, false, 1.0f },
    };

    for (const auto& c : cases)
    {
        FakeControl control { c.from, 0.5f };
        RangeGesture gesture (control, RangeGesture::Kind::rotary);

        const auto press = control.getHandlePoint (0);
        gesture.mouseDown (at (press));
        for (float part : { 0.3f, 1.4f, 1.0f })
            gesture.mouseDrag (at (press.translated (0.0f, -c.rise * part), c.ctrl));
        gesture.mouseUp (at (press));

        EXPECT_NEAR (control.positions[0], c.expected, tolerance) << c.what;
        EXPECT_NEAR (control.positions[1], 0.5f, tolerance) << c.what;
        EXPECT_EQ (control.begins[0], 1) << c.what;
        EXPECT_EQ (control.ends[0], 1) << c.what;
        EXPECT_FALSE (control.anyOpen()) << c.what;
    }
}

TEST (RangeGesture, CtrlReanchorsWithoutJumpAndShiftLateChangesNothing)
{
    FakeControl control { 0.0f, 0.0f };   // both at the bottom: the press picks the start on a tie
    RangeGesture gesture (control, RangeGesture::Kind::rotary);
    const auto press = control.getHandlePoint (0);

    gesture.mouseDown (at (press));
    gesture.mouseDrag (at (press.translated (0, -100)));
    EXPECT_NEAR (control.positions[0], 0.4f, tolerance);

    gesture.mouseDrag (at (press.translated (0, -100), true));          // ctrl pressed: no jump
    EXPECT_NEAR (control.positions[0], 0.4f, tolerance);
    gesture.mouseDrag (at (press.translated (0, -200), true));          // a tenth of the speed
    EXPECT_NEAR (control.positions[0], 0.44f, tolerance);
    gesture.mouseDrag (at (press.translated (0, -200)));                // ctrl released: no jump
    EXPECT_NEAR (control.positions[0], 0.44f, tolerance);
    gesture.mouseDrag (at (press.translated (0, -210), false, true));   // shift now changes nothing
    EXPECT_NEAR (control.positions[0], 0.48f, tolerance);
    EXPECT_FALSE (gesture.isLinked());

    gesture.mouseUp (at (press));
    EXPECT_EQ (control.totalBegins(), 1);
    EXPECT_EQ (control.totalEnds(), 1);
    EXPECT_FALSE (gesture.isDragging());

    // A control hidden mid-drag closes the gesture once; the late release adds nothing.
    gesture.mouseDown (at (press));
    gesture.mouseDrag (at (press.translated (0, -20)));
    gesture.cancelDrag();
    gesture.mouseUp (at (press));
    EXPECT_EQ (control.totalBegins(), 2);
    EXPECT_EQ (control.totalEnds(), 2);
}

TEST (RangeGesture, PressSwapsOrSpreadsAsCompleteGestures)
{
    FakeControl control { 0.2f, 0.7f };
    RangeGesture gesture (control, RangeGesture::Kind::rotary);

    // Right press swaps at once; a right drag and its release change nothing.
    gesture.mouseDown (rightAt ({ 42, 0 }));
    EXPECT_FLOAT_EQ (control.positions[0], 0.7f);
    EXPECT_FLOAT_EQ (control.positions[1], 0.2f);
    gesture.mouseDrag (rightAt ({ 42, -80 }));
    gesture.mouseUp (rightAt ({ 42, -80 }));
    EXPECT_FLOAT_EQ (control.positions[0], 0.7f);
    EXPECT_EQ (control.begins[0] + control.begins[1], 2);
    EXPECT_EQ (control.ends[0] + control.ends[1], 2);

    // Alt press spreads the parameters over their whole ranges, also on a knob
    // that runs against its parameter.
    control.mirrored = true;
    auto alt = at ({ 42, 0 });
    alt.alt = true;
    gesture.mouseDown (alt);
    EXPECT_FLOAT_EQ (control.getParameterValue (0), 0.0f);
    EXPECT_FLOAT_EQ (control.getParameterValue (1), 1.0f);
    EXPECT_FALSE (control.anyOpen());

    // A control showing its single static value ignores both presses.
    control.staticHandle = 2;
    gesture.mouseDown (rightAt ({ 42, 0 }));
    gesture.mouseDown (alt);
    EXPECT_FLOAT_EQ (control.getParameterValue (0), 0.0f);
    EXPECT_EQ (control.totalBegins(), 4);
}

TEST (RangeGesture, LinkedDragKeepsTheOffsetAtTheEnds)
{
    // Held still above (below) the press point, the pair keeps moving until one
    // handle stops at the end of the scale; the other then keeps the offset.
    const struct { float start, end, rise; float pinnedEnd; } cases[] = {
        { 0.2f, 0.6f, 10.0f, 1.0f },
        { 0.7f, 0.3f, -10.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        FakeControl control { c.start, c.end };
        RangeGesture gesture (control, RangeGesture::Kind::rotary, 0.01f);
        const juce::Point<float> press { 42, 42 };

        gesture.mouseDown (at (press));
        gesture.mouseDrag (at (press.translated (0, -c.rise), false, true));
        const auto offset = control.positions[1] - control.positions[0];
        EXPECT_NEAR (control.positions[0], c.start + c.rise * 0.004f, tolerance);
        EXPECT_NEAR (control.positions[1], c.end + c.rise * 0.01f, tolerance);
        EXPECT_TRUE (gesture.isLinked());
        EXPECT_FALSE (gesture.isDragging());

        gesture.mouseDrag (at (press.translated (0, -c.rise), false, true));
        EXPECT_NEAR (control.positions[1] - control.positions[0], offset, tolerance);
        for (int i = 0; i < 200; ++i)
            gesture.mouseDrag (at (press.translated (0, -c.rise), false, true));
        gesture.mouseUp (at (press));

        EXPECT_FLOAT_EQ (control.positions[1], c.pinnedEnd);
        EXPECT_NEAR (control.positions[1] - control.positions[0], offset, tolerance);
        EXPECT_EQ (control.totalBegins(), control.totalEnds());
        EXPECT_FALSE (control.anyOpen());
        EXPECT_FALSE (gesture.isLinked());
    }
}

TEST (RangeGesture, LinkedDragThenShiftReleasedDragsOneHandle)
{
    FakeControl control { 0.2f, 0.6f };
    RangeGesture gesture (control, RangeGesture::Kind::rotary);
    const auto press = control.getHandlePoint (1);

    gesture.mouseDown (at (press));
    gesture.mouseDrag (at (press.translated (0, -5), false, true));
    const auto linkedBegins = control.totalBegins();
    gesture.mouseDrag (at (press.translated (0, -25)));   // shift released: the end, anchored at the press

    EXPECT_TRUE (gesture.isDragging());
    EXPECT_EQ (gesture.getDragHandle(), 1);
    EXPECT_NEAR (control.positions[1], 0.65f + 0.1f, tolerance);
    gesture.mouseUp (at (press));
    EXPECT_EQ (control.totalBegins(), linkedBegins + 1);
    EXPECT_FALSE (control.anyOpen());
}

TEST (RangeGesture, DoubleClickResetsTheNearestHandle)
{
    FakeControl control { 0.3f, 0.7f };
    RangeGesture gesture (control, RangeGesture::Kind::rotary);

    gesture.mouseDoubleClick (rightAt (control.getHandlePoint (1)));
    EXPECT_FLOAT_EQ (control.positions[1], 0.7f);

    gesture.mouseDoubleClick (at (control.getHandlePoint (1)));
    EXPECT_FLOAT_EQ (control.positions[0], 0.3f);
    EXPECT_FLOAT_EQ (control.positions[1], 0.9f);

    control.staticHandle = 2;
    gesture.mouseDoubleClick (at (control.getHandlePoint (0)));
    EXPECT_FLOAT_EQ (control.positions[0], 0.3f);
    EXPECT_FLOAT_EQ (control.positions[2], 0.5f);
    EXPECT_EQ (control.totalBegins(), 2);
    EXPECT_EQ (control.totalEnds(), 2);
}

TEST (RangeGesture, StaticHandleDrags)
{
    FakeControl control;
    control.positions[2] = 0.5f;
    control.staticHandle = 2;
    RangeGesture gesture (control, RangeGesture::Kind::rotary);

    gesture.mouseDown (at (control.getHandlePoint (0)));
    gesture.mouseDrag (at (control.getHandlePoint (0).translated (0, -50), false, true));
    gesture.mouseUp ({});

    EXPECT_NEAR (control.positions[2], 0.7f, tolerance);
    EXPECT_FLOAT_EQ (control.positions[0], 0.0f);
    EXPECT_EQ (control.begins[2], 1);
    EXPECT_EQ (control.ends[2], 1);
}

TEST (RangeGesture, Wheel)
{
    FakeControl control { 0.5f };
    control.mirrored = true;
    RangeGesture gesture (control, RangeGesture::Kind::rotary);
    gesture.mouseMove (at (control.getHandlePoint (0)));

    auto e = at ({});
    e.time = juce::Time (1000);
    gesture.mouseWheelMove (e, 0.0f, 0.1f);   // upwards lowers the parameter
    gesture.mouseWheelMove (e, 0.0f, 0.1f);   // the same event again: ignored
    EXPECT_NEAR (control.getParameterValue (0), 0.4f, tolerance);

    e.time = juce::Time (1010);
    gesture.mouseWheelMove (e, 0.2f, 0.1f);   // sideways wins when larger
    EXPECT_NEAR (control.getParameterValue (0), 0.6f, tolerance);
    e.time = juce::Time (1020);
    gesture.mouseWheelMove (e, 0.0f, 0.0f);
    EXPECT_EQ (control.totalBegins(), 2);

    // During a drag the wheel writes inside the drag's own gesture.
    gesture.mouseDown (at (control.getHandlePoint (0)));
    gesture.mouseDrag (at (control.getHandlePoint (0)));
    e.time = juce::Time (1030);
    gesture.mouseWheelMove (e, 0.0f, -0.1f);
    gesture.mouseUp ({});
    EXPECT_NEAR (control.getParameterValue (0), 0.7f, tolerance);
    EXPECT_EQ (control.totalBegins(), 3);
    EXPECT_EQ (control.totalEnds(), 3);

    // Bars have no wheel.
    RangeGesture bar (control, RangeGesture::Kind::bar);
    e.time = juce::Time (2000);
    bar.mouseWheelMove (e, 0.0f, 0.5f);
    EXPECT_NEAR (control.getParameterValue (0), 0.7f, tolerance);
}

TEST (RangeGesture, BarHandleJumpsToThePointer)
{
    FakeControl control { 0.2f, 0.8f };   // 340 wide: the scale is 336 pixels
    RangeGesture gesture (control, RangeGesture::Kind::bar);

    EXPECT_FLOAT_EQ (gesture.getHoverDistance(), 100.0f);
    EXPECT_EQ (gesture.nearestHandle ({ 250, 7 }), 1);
    EXPECT_NEAR (gesture.getHoverDistance(), 22.0f, 1.0e-3f);

    // The nearest handle to the pointer jumps there, also past the other one;
    // ctrl and shift change nothing.
    gesture.mouseDown (at ({ 60, 7 }));
    gesture.mouseDrag (at ({ 84, 7 }, true, true));
    EXPECT_FLOAT_EQ (control.positions[0], 0.25f);
    gesture.mouseDrag (at ({ 302.4f, 30 }));
    EXPECT_FLOAT_EQ (control.positions[0], 0.9f);
    gesture.mouseDrag (at ({ 500, 7 }));
    EXPECT_FLOAT_EQ (control.positions[0], 1.0f);
    gesture.mouseDrag (at ({ -10, 7 }));
    EXPECT_FLOAT_EQ (control.positions[0], 0.0f);
    gesture.mouseUp ({});
    EXPECT_EQ (control.begins[0], 1);
    EXPECT_EQ (control.ends[0], 1);
    EXPECT_FLOAT_EQ (control.positions[1], 0.8f);

    // A bar too narrow for a scale still writes only 0 or 1.
    control.width = 3.0f;
    gesture.mouseDown (at ({ 1, 7 }));
    gesture.mouseDrag (at ({ 2, 7 }));
    gesture.mouseUp ({});
    EXPECT_TRUE (control.positions[0] == 0.0f || control.positions[0] == 1.0f);
}

TEST (RangeGesture, ArcClampAndReadoutHandle)
{
    // 0.5 is the top; the ends lie 3.42 degrees either side of the bottom.
    const juce::Point<float> centre { 42, 42 };
    EXPECT_LT (RangeGesture::arcPoint (centre, 35, 0.5f).getDistanceFrom ({ 42, 7 }), 1.0e-3f);
    const auto first = RangeGesture::arcPoint (centre, 35, 0.0f), last = RangeGesture::arcPoint (centre, 35, 1.0f);
    EXPECT_NEAR (first.x, 42.0f - 35.0f * std::sin (0.059690237f), 1.0e-3f);
    EXPECT_NEAR (last.x, 42.0f + 35.0f * std::sin (0.059690237f), 1.0e-3f);
    EXPECT_NEAR (first.y, last.y, 1.0e-3f);
    EXPECT_GT (first.y, 76.9f);
    EXPECT_LT (RangeGesture::arcPoint (centre, 35, 0.25f).x, 7.5f);   // clockwise: a quarter is on the left

    EXPECT_EQ (RangeGesture::clampPosition (std::nanf ("")), 0.0f);
    EXPECT_EQ (RangeGesture::clampPosition (-0.0f), 0.0f);
    EXPECT_EQ (RangeGesture::clampPosition (INFINITY), 1.0f);
    EXPECT_EQ (RangeGesture::clampPosition (-INFINITY), 0.0f);

    FakeControl control { 0.25f, 0.75f };
    RangeGesture gesture (control, RangeGesture::Kind::rotary);
    gesture.mouseMove (at (control.getHandlePoint (1)));
    EXPECT_EQ (gesture.readoutHandle(), 1);
    gesture.mouseDown (at (control.getHandlePoint (0)));
    gesture.mouseDrag (at (control.getHandlePoint (0)));
    EXPECT_EQ (gesture.readoutHandle(), 0);   // the dragged handle, wherever the pointer was
    gesture.mouseUp ({});
    control.staticHandle = 2;
    EXPECT_EQ (gesture.readoutHandle(), 2);
}

TEST (RangeGesture, ResetValueFromTableElseParameterDefault)
{
    juce::AudioParameterFloat rate { juce::ParameterID { "ChRateE", 1 }, "Rate", { 0.1f, 10.0f, 0.0f, 0.5f }, 2.0f };
    juce::AudioParameterFloat mode { juce::ParameterID { "SeqRangeE", 1 }, "End", { 0.0f, 100.0f, 1.0f, 1.0f }, 100.0f };
    juce::AudioParameterFloat skewed { juce::ParameterID { "SeqRangeS", 1 }, "Start", { 0.0f, 100.0f, 0.0f, 0.3f }, 20.0f };

    EXPECT_FLOAT_EQ (RangeGesture::resetValueOf ("ChRateE", rate), 10.0f);
    EXPECT_FLOAT_EQ (RangeGesture::resetValueOf ("SeqRangeE", mode), 100.0f);
    EXPECT_NEAR (RangeGesture::resetValueOf ("SeqRangeS", skewed), 20.0f, 1.0e-3f);   // plain, not normalised
}

} // namespace range_gesture_test
