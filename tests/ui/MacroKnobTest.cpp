/*
 * Drives a knob over the "Amount" parameter and checks both directions: a published amount moves
 * the knob, and the user's gestures write the parameter. Each test builds a fresh fixture,
 * publishes amounts or sends it hand-made mouse events, then reads the knob, the parameter and a
 * counter of gesture begins, ends and changes. The parameter runs to 100 where the knob runs to 1,
 * so 40 reads as 0.4.
 */
#include "RangeControlTestSupport.h"
#include "Source/ui/MainSlider.h"

namespace macro_knob_test
{

using namespace rangetest;

namespace
{
juce::Image plainFrame (int)
{
    juce::Image frame (juce::Image::ARGB, 4, 4, true);
    juce::Graphics (frame).fillAll (juce::Colours::grey);
    return frame;
}

struct MacroKnobFixture : Fixture
{
    MainSlider knob { processor, plainFrame };

    MacroKnobFixture()
    {
        prepare();
        // At 288 square the centre is (144, 144), which the click and drag positions below rely
        // on.
        knob.setBounds (0, 0, 288, 288);
        knob.setVisible (true);
    }
};
} // namespace

TEST_F (MacroKnobFixture, FollowsTheGlobalAmountButNotDuringTheUsersDrag)
{
    EXPECT_EQ (knob.getComponentID(), "Amount");
    EXPECT_TRUE (knob.getTooltip().isEmpty());

    publishAmount (40.0f);
    EXPECT_NEAR (knob.getValue(), 0.4, 1.0e-6);

    // Following the amount writes nothing back to the parameter.
    GestureCounter counter (param ("Amount"));
    publishAmount (25.0f);
    EXPECT_NEAR (knob.getValue(), 0.25, 1.0e-6);
    EXPECT_EQ (counter.changes, 1); // the test's own write of "Amount"

    // Called directly, so no mouse event moves the value: the published 90 must leave 0.25
    // standing until the drag has ended.
    knob.startedDragging();
    publishAmount (90.0f);
    EXPECT_NEAR (knob.getValue(), 0.25, 1.0e-6);
    knob.stoppedDragging();
    publishAmount (80.0f);
    EXPECT_NEAR (knob.getValue(), 0.8, 1.0e-6);
}

TEST_F (MacroKnobFixture, ADragWritesAmountInsideOneGesture)
{
    knob.setValue (0.0, juce::dontSendNotification);
    GestureCounter counter (param ("Amount"));

    // The framework's vertical drag: 250 pixels cross the whole range.
    drag (knob, { 144, 200 }, { 144, 75 });
    // From y 200 up to 75 is 125 pixels, and 125 / 250 = 0.5.
    EXPECT_NEAR (param ("Amount").getValue(), 0.5f, 0.01f);
    EXPECT_EQ (counter.begins, 1);
    EXPECT_EQ (counter.ends, 1);
    EXPECT_GT (counter.changes, 0);

    // A double-click or an alt-click returns the macro to 0, again in one gesture each.
    for (bool alt : { false, true })
    {
        SCOPED_TRACE (alt ? "alt-click" : "double-click");
        map.setValue ("Amount", 60.0f);
        knob.setValue (0.6, juce::dontSendNotification);
        // Taken afresh in each pass, after the setup has moved both parameter and knob off 0, so
        // the reset has a way to go.
        const auto before = counter.begins;
        if (alt)
        {
            const auto mods = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier);
            knob.mouseDown (event (knob, { 144, 144 }, { 144, 144 }, mods));
            knob.mouseUp (event (knob, { 144, 144 }, { 144, 144 }, juce::ModifierKeys::altModifier));
        }
        else
        {
            knob.mouseDoubleClick (event (knob, { 144, 144 }, { 144, 144 }, juce::ModifierKeys::leftButtonModifier, juce::Time::getCurrentTime(), 2));
        }
        EXPECT_EQ (param ("Amount").getValue(), 0.0f);
        EXPECT_EQ (counter.begins, before + 1);
        EXPECT_EQ (counter.ends, counter.begins);
    }
}

TEST_F (MacroKnobFixture, HidingMidDragClosesTheGestureOnce)
{
    GestureCounter counter (param ("Amount"));
    knob.mouseDown (event (knob, { 144, 200 }, { 144, 200 }));
    knob.mouseDrag (event (knob, { 144, 150 }, { 144, 200 }));
    ASSERT_TRUE (counter.open);

    // The root panel shows the other theme's knob in its place.
    knob.setVisible (false);
    EXPECT_FALSE (counter.open);
    // The release arrives after hiding has already ended the gesture, and must not end it again.
    knob.mouseUp (event (knob, { 144, 150 }, { 144, 200 }, {}));
    EXPECT_EQ (counter.begins, 1);
    EXPECT_EQ (counter.ends, 1);
}

} // namespace macro_knob_test
