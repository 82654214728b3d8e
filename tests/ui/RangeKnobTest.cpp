/*
 * These tests drive one range knob through synthetic mouse events and check what reaches the host
 * parameters, the state keys, the label and the painted pixels. The fixture puts the knob in a
 * small panel and turns a handle's value into a point on the arc, so that each gesture starts
 * exactly on a handle. Range ends are host parameters: a test writes them through the map and then
 * calls pollAll before it looks at the knob. The curve amount is a state key, which the knob takes
 * up at once when it is written on the message thread and only after posted calls are delivered
 * when another thread wrote it.
 */
#include "RangeControlTestSupport.h"
#include "Source/ui/MainDynamicKnob.h"
#include "Source/ui/VTooltip.h"
#include "kelo/ParameterAttachment.h"
#include <thread>

namespace range_knob_test
{

using namespace rangetest;

namespace
{
/** The Follower panel's range knob, 84 x 84, in a panel of its own with the editor's look and feel. */
struct KnobFixture : Fixture
{
    juce::Component panel;
    MainDynamicKnob knob { processor, "EVFrange", "EVF Mode Range" };

    KnobFixture()
    {
        // Set on the panel alone: JUCE components without a look and feel of their own take their
        // parent's, so the knob, its curve, label and switch all follow this one call.
        panel.setLookAndFeel (&lookAndFeel);
        panel.setSize (200, 200);
        // The label's bounds below are in the panel's coordinates, as the label is added to the
        // panel and not to the knob.
        knob.addToParent (panel);
        knob.setBounds (10, 10, 84, 84);
        knob.setLabelBounds ({ 0, 100, 114, 22 });
    }
    // The look and feel has to be detached while the panel still exists, since JUCE asserts when
    // one is destroyed with components still referring to it.
    ~KnobFixture() override { panel.setLookAndFeel (nullptr); }

    // Asks the knob for its current value on every call, so a point taken before a write is stale
    // after it. Handle 0 is the start of the range and handle 1 its end.
    juce::Point<float> handle (int h) const
    {
        return RangeGesture::arcPoint (knob.getArcBounds().getCentre(), knob.getRadius(), knob.getHandleValue (h));
    }
};
} // namespace

// The three parts are concentric about (42, 42): the arc is inset by 7 and the ring by 14 on each
// side, and the curve control's 34 pixels begin at 25, as 25 + 17 = 42.
TEST_F (KnobFixture, LaysOutTheRingArcAndCurveOfAnEightyFourPixelKnob)
{
    EXPECT_EQ (knob.getRingBounds(), juce::Rectangle<float> (14, 14, 56, 56));
    EXPECT_EQ (knob.getArcBounds(), juce::Rectangle<float> (7, 7, 70, 70));
    EXPECT_FLOAT_EQ (knob.getRadius(), 35.0f);
    EXPECT_EQ (knob.getCurveControl().getBounds(), juce::Rectangle<int> (25, 25, 34, 34));
    EXPECT_EQ (knob.getCurveControl().getParentComponent(), &knob);

    // Label and switch are siblings in the panel, added after the knob.
    EXPECT_EQ (panel.getIndexOfChildComponent (&knob), 0);
    EXPECT_EQ (panel.getIndexOfChildComponent (&knob.getMotionButton()), 1);
    EXPECT_EQ (panel.getIndexOfChildComponent (&knob.getLabel()), 2);
    EXPECT_EQ (knob.getLabel().getText(), "Macro");

    // The label and switch are not children of the knob, so hiding it does not hide them by
    // itself; the knob has to pass its visibility on.
    knob.setVisible (false);
    EXPECT_FALSE (knob.getLabel().isVisible());
    EXPECT_FALSE (knob.getMotionButton().isVisible());
}

// The indicator is given on the whole scale from 0 to 1, not as a share of the range. With 80 to
// 20 and x = 0.25 the value is 80 - 60 * 0.25 = 65, so the dot is at 0.65. In the last case x = 1
// makes the formula's fraction 1 whatever k is, so the dot sits on the end value, 0.6.
TEST_F (KnobFixture, DotSitsWhereTheProcessorPutsTheRange)
{
    // v = a + (b - a) (k + 1) x / (k x + 1); u = 0.5 gives k = 1.8095, so x = 0.5 lands at 0.7375.
    const struct { float start, end, curve, x, dot; } cases[] = {
        { 20, 80, 0.0f, 0.5f, 0.5f },
        { 0, 100, 0.5f, 0.5f, 0.7375f },
        { 80, 20, 0.0f, 0.25f, 0.65f },     // a falling range runs backwards as x grows
        { 80, 20, 0.5f, 0.5f, 0.8f - 0.6f * 0.7375f },
        { 30, 60, -0.95f, 1.0f, 0.6f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.start) + " " + juce::String (c.end) + " u " + juce::String (c.curve));
        map.setValue ("EVFrangeS", c.start);
        map.setValue ("EVFrangeE", c.end);
        kelo::ParameterAttachment::pollAll();
        state.setValue ("EVFrangeU", c.curve);
        knob.setSourceValue (c.x);
        EXPECT_NEAR (knob.getIndicatorValue(), c.dot, 1.0e-4f);
    }
}

// The blocks share the two parameters and run in order, so each starts from what the one before
// left: the drag leaves 50 and 100, the swap 100 and 50, and the alt-click 0 and 100. Later blocks
// write the values they depend on first.
TEST_F (KnobFixture, EveryGestureOpensAndClosesOneChangeGesturePerWrite)
{
    auto& start = param ("EVFrangeS");
    auto& end = param ("EVFrangeE");
    // Parameters hold a normalised value from 0 to 1; this turns it back into the 0 to 100 units
    // that the expectations use.
    const auto plain = [] (juce::RangedAudioParameter& p) { return p.convertFrom0to1 (p.getValue()); };

    {
        // A plain drag up from the start handle: 125 pixels are half the scale.
        map.setValue ("EVFrangeS", 0.0f);
        kelo::ParameterAttachment::pollAll();
        // Counters are made after the setup writes, so that they see only what the gesture itself
        // does.
        GestureCounter s (start), e (end);
        const auto from = handle (0);
        drag (knob, from, from.translated (0, -125));
        EXPECT_FLOAT_EQ (plain (start), 50.0f);
        EXPECT_EQ (s.begins, 1);
        EXPECT_EQ (s.ends, 1);
        EXPECT_GT (s.changes, 0);
        // The end handle must not even open a gesture, or a host would take it for touched by the
        // user.
        EXPECT_EQ (e.begins, 0);
    }
    {
        // Right button swaps, as two complete gestures, even without a drag.
        GestureCounter s (start), e (end);
        knob.mouseDown (event (knob, handle (0), handle (0), juce::ModifierKeys::rightButtonModifier));
        // By now the swap has been made by the press, and handle (0) is at its new place. The two
        // gestures counted below show that this movement opens no further one.
        knob.mouseDrag (event (knob, handle (0).translated (0, -40), handle (0), juce::ModifierKeys::rightButtonModifier));
        knob.mouseUp (event (knob, handle (0), handle (0), {}));
        EXPECT_FLOAT_EQ (plain (start), 100.0f);
        EXPECT_FLOAT_EQ (plain (end), 50.0f);
        EXPECT_EQ (s.begins + e.begins, 2);
        EXPECT_EQ (s.ends + e.ends, 2);
    }
    {
        // Alt-click spreads the range over the whole scale.
        GestureCounter s (start), e (end);
        const auto alt = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier);
        // The press alone spreads the range, and handle (1) has moved by the time the release
        // event is built. The release carries only the alt key, as the button is already up.
        knob.mouseDown (event (knob, handle (1), handle (1), alt));
        knob.mouseUp (event (knob, handle (1), handle (1), juce::ModifierKeys::altModifier));
        EXPECT_FLOAT_EQ (plain (start), 0.0f);
        EXPECT_FLOAT_EQ (plain (end), 100.0f);
        EXPECT_EQ (s.begins, 1);
        EXPECT_EQ (e.ends, 1);
    }
    {
        // A shift drag moves both handles, each write a complete gesture.
        map.setValue ("EVFrangeS", 20.0f);
        map.setValue ("EVFrangeE", 40.0f);
        kelo::ParameterAttachment::pollAll();
        GestureCounter s (start), e (end);
        const auto shift = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);
        // Both points are worked out before the drag begins, so the path is fixed although the
        // handle moves along with it.
        drag (knob, handle (0), handle (0).translated (0, -20), shift);
        EXPECT_GT (plain (start), 20.0f);
        EXPECT_GT (plain (end), 40.0f);
        // How many writes a shift drag makes is left open; what counts is that no gesture stays
        // unclosed on either parameter.
        EXPECT_EQ (s.begins, s.ends);
        EXPECT_EQ (e.begins, e.ends);
        EXPECT_GE (s.begins, 1);
    }
    {
        // A double-click returns the nearer handle to its default (Follower: 0 and 100).
        map.setValue ("EVFrangeE", 70.0f);
        kelo::ParameterAttachment::pollAll();
        GestureCounter e (end);
        knob.mouseDoubleClick (event (knob, handle (1), handle (1)));
        EXPECT_FLOAT_EQ (plain (end), 100.0f);
        EXPECT_EQ (e.begins, 1);
        EXPECT_EQ (e.ends, 1);
    }
    {
        // Two wheel events with one time stamp move the value once.
        map.setValue ("EVFrangeS", 50.0f);
        kelo::ParameterAttachment::pollAll();
        // The wheel acts on the handle the mouse was last near, so the pointer is first moved onto
        // the start handle.
        knob.mouseMove (event (knob, handle (0), handle (0)));
        const auto t = juce::Time::getCurrentTime();
        // A vertical delta of -0.1 raises the value by a tenth of the scale, from 50 to 60. If the
        // second event counted as well, the result would be 70.
        juce::MouseWheelDetails wheel { 0.0f, -0.1f, false, false, false };
        knob.mouseWheelMove (event (knob, handle (0), handle (0), {}, t), wheel);
        knob.mouseWheelMove (event (knob, handle (0), handle (0), {}, t), wheel);
        EXPECT_FLOAT_EQ (plain (start), 60.0f);
    }
}

// A host that is told of a gesture's beginning but not of its end goes on treating the parameter
// as held. The knob therefore has to close an open gesture both when it is hidden and when it is
// destroyed, and exactly once.
TEST_F (KnobFixture, HidingOrDestroyingAKnobMidDragClosesItsGesture)
{
    auto& start = param ("EVFrangeS");
    for (bool destroy : { false, true })
    {
        SCOPED_TRACE (destroy ? "destroyed" : "hidden");
        GestureCounter s (start);
        // A second knob on the same parameters, so that it can be destroyed without touching the
        // fixture's own. It has the same size, which is why the points that handle () takes from
        // the fixture's knob fit it too.
        auto other = std::make_unique<MainDynamicKnob> (processor, "EVFrange", "EVF Mode Range");
        other->setBounds (0, 0, 84, 84);
        // A component starts out invisible in JUCE, and setVisible does nothing when the flag is
        // unchanged; without this line the later hiding would go unnoticed.
        other->setVisible (true);
        const auto from = handle (0);
        other->mouseDown (event (*other, from, from));
        other->mouseDrag (event (*other, from.translated (0, -30), from));
        // Without an open gesture at this point the checks after it would prove nothing, so the
        // test stops here if there is none.
        ASSERT_TRUE (s.open);

        if (destroy)
            other.reset();
        else
            other->setVisible (false);

        EXPECT_FALSE (s.open);
        EXPECT_EQ (s.begins, 1);
        EXPECT_EQ (s.ends, 1);
    }
}

// The two ends are set to different values, 42 and 90, so the text also tells which handle is
// being read: the one the mouse last moved to.
TEST_F (KnobFixture, ReadOutPollerShowsValueOverTheRingAndCurveOverTheCentre)
{
    map.setValue ("EVFrangeS", 42.0f);
    map.setValue ("EVFrangeE", 90.0f);
    kelo::ParameterAttachment::pollAll();
    state.setValue ("EVFrangeU", 0.5);
    knob.mouseMove (event (knob, handle (0), handle (0)));

    VTooltip poller;
    juce::Component* under = &knob;
    // The lambda captures the pointer by reference, so assigning to under is enough to move the
    // simulated mouse; each callback made by hand stands for one tick of the poller.
    poller.setComponentUnderMouseSource ([&] { return under; });

    poller.timerCallback();
    EXPECT_EQ (knob.getLabel().getText(), "42");

    under = &knob.getCurveControl();
    poller.timerCallback();
    // The percentage is relative to the limit of 0.95 and is cut, not rounded: 0.5 / 0.95 = 0.526
    // gives +52%.
    EXPECT_EQ (knob.getLabel().getText(), "+52%");

    under = &panel;
    poller.timerCallback();
    EXPECT_EQ (knob.getLabel().getText(), "Macro");

    // A name that is not a mode range's is shown as it stands.
    MainDynamicKnob plain (processor, "SCrange", "Range");
    EXPECT_EQ (plain.getLabel().getText(), "Range");
}

// An unknown range id leaves null parameters, an empty label despite the name passed in, and a
// curve control that is not added to the knob. Code that uses getParameter has to allow for null.
TEST_F (KnobFixture, AMissingRangeLeavesABareKnob)
{
    MainDynamicKnob bare (processor, "NoSuchRange", "Name");
    bare.setBounds (0, 0, 84, 84);
    EXPECT_EQ (bare.getParameter (0), nullptr);
    EXPECT_TRUE (bare.getLabel().getText().isEmpty());
    EXPECT_EQ (bare.getCurveControl().getParentComponent(), nullptr);
    // Gestures and painting have nothing to act on and do not fail.
    drag (bare, { 42, 7 }, { 42, -50 });
    bare.mouseDoubleClick (event (bare, { 42, 7 }, { 42, 7 }));
    EXPECT_TRUE (drawsNothing (bare));
}

TEST_F (KnobFixture, PaintsTheRangeInItsDirectionsColour)
{
    for (bool dark : { false, true })
    {
        theme (dark);
        // The top of the arc (0.5 of the scale), 5 pixels inside its outer edge.
        const struct { float start, end; int colour; } cases[] = { { 0, 100, 15 }, { 100, 0, 14 } };
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (dark ? "dark " : "light ") + juce::String (c.colour));
            map.setValue ("EVFrangeS", c.start);
            map.setValue ("EVFrangeE", c.end);
            kelo::ParameterAttachment::pollAll();
            // Puts the dot on the start value, 0 or 100, which lies at an end of the arc and so
            // well away from the sampled pixel at its top.
            knob.setSourceValue (0.0f);
            EXPECT_TRUE (near (uitest::pixelAt (knob, 42, 7), lookAndFeel.colour (c.colour)))
                << uitest::pixelAt (knob, 42, 7).toString();
        }
    }

    // Under a plain look and feel the knob, its curve and its switch draw nothing.
    juce::LookAndFeel_V4 plain;
    panel.setLookAndFeel (&plain);
    EXPECT_TRUE (drawsNothing (knob));
    // Given a size so that there is an area in which something could have been drawn.
    knob.getMotionButton().setBounds (0, 0, 18, 18);
    EXPECT_TRUE (drawsNothing (knob.getMotionButton()));
    // Must come before plain goes out of scope, as the panel outlives it.
    panel.setLookAndFeel (&lookAndFeel);
}

//==============================================================================
TEST_F (KnobFixture, CurveAmountsCoefficientsAndTexts)
{
    auto& curve = knob.getCurveControl();
    const struct { float u, k; const char* text; } cases[] = {
        { 0.0f, 0.0f, "+0%" },
        { 0.5f, 1.8095f, "+52%" },
        { -0.95f, -0.9488f, "-100%" },
        { 0.95f, 18.513f, "+100%" },
        { 3.0f, 18.513f, "+100%" },   // an out-of-range value is held at the limit
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.u);
        state.setValue ("EVFrangeU", c.u);
        EXPECT_NEAR (curve.getCoefficient(), c.k, 1.0e-3f);
        EXPECT_EQ (curve.getText(), c.text);
    }
}

TEST_F (KnobFixture, CurveDragsWriteTheKeyAndDoubleClickStraightens)
{
    auto& curve = knob.getCurveControl();
    const struct { float rise; bool ctrl; float from, expected; } cases[] = {
        { 100.0f, false, 0.0f, 0.5f },
        { 100.0f, true, 0.0f, 0.125f },
        { -60.0f, false, 0.2f, -0.1f },
        { 1000.0f, false, 0.0f, 0.95f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.rise) + (c.ctrl ? " ctrl" : ""));
        state.setValue ("EVFrangeU", c.from);
        const auto mods = c.ctrl ? juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier)
                                 : juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
        // y grows downwards, so a rise is subtracted.
        drag (curve, { 17, 20 }, { 17, 20 - c.rise }, mods);
        EXPECT_NEAR ((float) (double) state.getValue ("EVFrangeU"), c.expected, 1.0e-5f);
    }

    // The knob's dot follows the curve.
    map.setValue ("EVFrangeS", 0.0f);
    map.setValue ("EVFrangeE", 100.0f);
    kelo::ParameterAttachment::pollAll();
    // The source value is set before the curve here, so the dot has to be worked out again when
    // only the key changes.
    knob.setSourceValue (0.5f);
    state.setValue ("EVFrangeU", 0.5);
    EXPECT_NEAR (knob.getIndicatorValue(), 0.7375f, 1.0e-4f);

    curve.mouseDoubleClick (event (curve, { 17, 17 }, { 17, 17 }));
    EXPECT_EQ ((double) state.getValue ("EVFrangeU"), 0.0);
    EXPECT_EQ (curve.getText(), "+0%");
    EXPECT_NEAR (knob.getIndicatorValue(), 0.5f, 1.0e-4f);
}

// The join guarantees that the write is over, and delivering the posted calls then stands in for
// the message loop. The text is -0.475 / 0.95 = -50%.
TEST_F (KnobFixture, CurveWrittenOnAnotherThreadIsTakenUpOnTheMessageThread)
{
    auto& curve = knob.getCurveControl();
    std::thread writer ([this] { state.setValue ("EVFrangeU", -0.475); });
    writer.join();
    uitest::deliverPostedCalls();
    EXPECT_EQ (curve.getText(), "-50%");
}

} // namespace range_knob_test
