/*
 * Drives effect knobs with synthetic mouse, wheel and timer calls and checks the positions,
 * captions, pixels and change gestures that result. Values go in by two routes: parameters are set
 * in plain units through map and reach a knob when ParameterAttachment::pollAll runs, while motion
 * switches and curves are keys in state and need no poll. Gestures go the other way, from the knob
 * into its parameter. A test therefore sets values, polls, asks the knob for a handle point and
 * then presses there. Calls posted from another thread wait until deliverPostedCalls runs.
 */
#include "RangeControlTestSupport.h"
#include "Source/ui/KeyState.h"
#include "Source/ui/MainDynamicKnob.h"
#include "Source/ui/VSlider.h"
#include "Source/ui/VSliderStatic.h"
#include "Source/ui/VSliderWarpPitchCompensation.h"
#include "Source/ui/VSliderWithCustomState.h"
#include "Source/ui/VSliderWithTooltips.h"
#include "Source/ui/VTooltip.h"
#include "kelo/ParameterAttachment.h"
#include <thread>

namespace effect_knob_test
{

using namespace rangetest;

namespace
{
const auto leftButton = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
const auto withCtrl = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);
const auto withShift = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);

// Undoes the 0..1 scaling so that expectations can be written in the parameter's own units: for
// EqGain, 0.25 comes back as -10.
float plain (juce::RangedAudioParameter& p) { return p.convertFrom0to1 (p.getValue()); }

/** An effect view of its own with the editor's look and feel, and knobs made on demand at 84 x 84. */
struct EffectKnobFixture : Fixture
{
    // Parent of the knobs. They live in the test body, so they are gone before the view is
    // destroyed.
    juce::Component view;

    EffectKnobFixture()
    {
        // Child components without a look and feel of their own inherit this one, so the knobs
        // need no call of their own.
        view.setLookAndFeel (&lookAndFeel);
        view.setSize (300, 200);
    }
    ~EffectKnobFixture() override
    {
        // A test may install a query that refers to its local variables, so it must not stay in
        // place for the next test.
        KeyState::setQueryForTests ({});
        // The look and feel must not go away while a component still uses it, so the view lets go
        // of it first.
        view.setLookAndFeel (nullptr);
    }

    // Builds a knob of the given class, puts it and its companions into the view and hands
    // ownership to the caller. The base is a prefix: the tests reach the parameters as base + "S",
    // "E" and "C" (start, end and static value), and the motion and curve keys as base + "M" and
    // "U".
    template <typename Knob = VSlider>
    std::unique_ptr<Knob> make (const juce::String& base, const juce::String& label, bool motion)
    {
        // Written before the knob exists, so the knob starts in this state without waiting for a
        // posted call. The key belongs to the base name, so a second knob on the same base changes
        // it for the first one too.
        state.setValue (base + "M", motion);
        auto knob = std::make_unique<Knob> (processor, base, label);
        knob->addToParent (view);
        knob->setBounds (10, 10, 84, 84);
        knob->setLabelBounds ({ 10, 100, 84, 20 });
        knob->setMotionButtonBounds ({ 80, 0, 20, 20 });
        return knob;
    }
};
} // namespace

TEST_F (EffectKnobFixture, LaysOutAnEightyFourPixelKnobAndItsCompanions)
{
    auto knob = make ("EqGain", "Gain", true);
    EXPECT_EQ (knob->getRingArea(), juce::Rectangle<float> (15, 15, 54, 54));
    // The orbit is inset by 7 on each side, 84 - 2 * 7 = 70, which gives the radius of 35 around
    // (42, 42) used by the point calculations in the other tests.
    EXPECT_EQ (knob->getKnobArea(), juce::Rectangle<float> (7, 7, 70, 70));
    EXPECT_FLOAT_EQ (knob->getRadius(), 35.0f);
    EXPECT_EQ (knob->getCurveControl().getBounds(), juce::Rectangle<int> (25, 25, 34, 34));
    // The switch was placed at (80, 0) in the view. Seen from the knob, whose corner is at (10,
    // 10), that is (70, -10), so it sticks out above and to the right.
    EXPECT_EQ (knob->getMotionButtonArea(), juce::Rectangle<int> (70, -10, 20, 20));

    // Knob, switch and caption are the view's children in that order; the second label is hidden.
    EXPECT_EQ (view.getIndexOfChildComponent (knob.get()), 0);
    // Later children lie in front. The switch overlaps the knob's corner, so it has to come after
    // the knob to be drawn over it and get the mouse there.
    EXPECT_EQ (view.getIndexOfChildComponent (&knob->getMotionButton()), 1);
    EXPECT_EQ (view.getIndexOfChildComponent (&knob->captionLabel), 2);
    EXPECT_EQ (knob->recLabel.getParentComponent(), &view);
    EXPECT_FALSE (knob->recLabel.isVisible());
    // Both labels share one place because the second one takes turns with the caption.
    EXPECT_EQ (knob->recLabel.getBounds(), knob->captionLabel.getBounds());

    knob->setVisible (false);
    EXPECT_FALSE (knob->captionLabel.isVisible());
    EXPECT_FALSE (knob->getMotionButton().isVisible());

    // Position 0 sits just clockwise past 6 o'clock, 0.5 at 12 o'clock.
    EXPECT_NEAR (RangeGesture::arcPoint ({ 42, 42 }, 35, 0.5f).y, 7.0f, 1.0e-3f);
    // EqGain runs from -20 to 20, with zero in the middle; the delay length has no such centre.
    EXPECT_TRUE (knob->isBipolar());
    EXPECT_FALSE (make ("DelTf", "Length", true)->isBipolar());
}

TEST_F (EffectKnobFixture, HandlesFollowTheirParametersAndMirroredKnobsRunBackwards)
{
    auto gain = make ("EqGain", "Gain", true);
    map.setValue ("EqGainS", -10.0f);
    map.setValue ("EqGainE", 10.0f);
    map.setValue ("EqGainC", 20.0f);
    kelo::ParameterAttachment::pollAll();
    // On the scale from -20 to 20, -10 is 10 / 40 = 0.25 and 10 is 30 / 40 = 0.75.
    EXPECT_FLOAT_EQ (gain->getPosition (VSlider::startHandle), 0.25f);
    EXPECT_FLOAT_EQ (gain->getPosition (VSlider::endHandle), 0.75f);
    EXPECT_FLOAT_EQ (gain->getPosition (VSlider::staticHandle), 1.0f);

    // 0..8 in steps: plain 2 sits at the position of 8 - 2.
    auto sync = make ("ModFiltBnkFreqSync", "Rate", false);
    auto& staticSync = param ("ModFiltBnkFreqSyncC");
    map.setValue ("ModFiltBnkFreqSyncC", 2.0f);
    kelo::ParameterAttachment::pollAll();
    EXPECT_FLOAT_EQ (sync->getPosition (VSlider::staticHandle), 0.75f);

    // An upward drag turns the handle clockwise while the value falls ...
    const auto from = sync->getHandlePoint (VSlider::staticHandle);
    drag (*sync, from, from.translated (0, -50));
    // 50 pixels add 0.2 to the position, 0.75 to 0.95. Mirrored, that is 0.05 * 8 = 0.4, which the
    // stepped parameter rounds to 0, so the handle ends at exactly 1.
    EXPECT_FLOAT_EQ (plain (staticSync), 0.0f);
    EXPECT_FLOAT_EQ (sync->getPosition (VSlider::staticHandle), 1.0f);

    // ... while the wheel works on the parameter itself, so the same turn goes the other way.
    sync->mouseWheelMove (event (*sync, from, from), { 0.0f, -0.25f, false, false, false });
    // A wheel delta of -0.25 raises the parameter by a quarter of its scale, 0.25 * 8 = 2, and so
    // takes the mirrored handle back from 1 to 0.75.
    EXPECT_FLOAT_EQ (plain (staticSync), 2.0f);
}

// Each block has its own counters and sets its own start values, but the motion key carries over:
// it is on for the first blocks, and once switched off it stays off for the wheel block at the
// end.
TEST_F (EffectKnobFixture, GesturesOpenAndCloseOneChangeGesturePerWrite)
{
    auto knob = make ("EqGain", "Gain", true);
    auto& start = param ("EqGainS");
    auto& end = param ("EqGainE");
    auto& fixed = param ("EqGainC");
    map.setValue ("EqGainS", -10.0f);
    map.setValue ("EqGainE", 10.0f);
    kelo::ParameterAttachment::pollAll();
    // Asks the knob anew at each call, because a handle's point moves with its value. 0 is the
    // start handle, 1 the end handle and 2 the static one.
    const auto handle = [&] (int h) { return knob->getHandlePoint (h); };

    {
        // A plain drag up from the start handle: 50 pixels are a fifth of the scale (8 dB).
        GestureCounter s (start), e (end);
        drag (*knob, handle (0), handle (0).translated (0, -50));
        // Position 0.25 plus 50 * 0.004 is 0.45, which is -2 dB.
        EXPECT_NEAR (plain (start), -2.0f, 1.0e-3f);
        EXPECT_EQ (s.begins, 1);
        EXPECT_EQ (s.ends, 1);
        EXPECT_EQ (e.begins, 0);
    }
    {
        // Ctrl pressed mid-drag re-anchors: no jump, then a tenth of the speed.
        map.setValue ("EqGainS", -10.0f);
        kelo::ParameterAttachment::pollAll();
        GestureCounter s (start);
        // Kept in a variable because the handle moves away during the drag, while the press point
        // in each event must stay the same.
        const auto from = handle (0);
        knob->mouseDown (event (*knob, from, from));
        knob->mouseDrag (event (*knob, from.translated (0, -25), from));
        EXPECT_NEAR (plain (start), -6.0f, 1.0e-3f);
        // Same pointer position as the event before, so a change in value here could come only
        // from the switch of speed.
        knob->mouseDrag (event (*knob, from.translated (0, -25), from, withCtrl));
        EXPECT_NEAR (plain (start), -6.0f, 1.0e-3f);
        knob->mouseDrag (event (*knob, from.translated (0, -75), from, withCtrl));
        // 50 more pixels at 0.0004 each are 0.02 of the scale, 0.8 dB above -6. Without the new
        // anchor the earlier 25 pixels would be scaled down as well.
        EXPECT_NEAR (plain (start), -5.2f, 1.0e-3f);
        // Shift in the middle of a plain drag changes nothing.
        knob->mouseDrag (event (*knob, from.translated (0, -75), from, withCtrl.withFlags (juce::ModifierKeys::shiftModifier)));
        EXPECT_NEAR (plain (start), -5.2f, 1.0e-3f);
        knob->mouseUp (event (*knob, from, from, {}));
        EXPECT_EQ (s.begins, 1);
        EXPECT_EQ (s.ends, 1);
    }
    {
        // Right button swaps start and end, alt spreads them over the whole range.
        map.setValue ("EqGainS", -10.0f);
        map.setValue ("EqGainE", 10.0f);
        kelo::ParameterAttachment::pollAll();
        GestureCounter s (start), e (end);
        knob->mouseDown (event (*knob, handle (0), handle (0), juce::ModifierKeys::rightButtonModifier));
        knob->mouseUp (event (*knob, handle (0), handle (0), {}));
        EXPECT_FLOAT_EQ (plain (start), 10.0f);
        EXPECT_FLOAT_EQ (plain (end), -10.0f);
        knob->mouseDown (event (*knob, handle (0), handle (0), leftButton.withFlags (juce::ModifierKeys::altModifier)));
        knob->mouseUp (event (*knob, handle (0), handle (0), {}));
        EXPECT_FLOAT_EQ (plain (start), -20.0f);
        EXPECT_FLOAT_EQ (plain (end), 20.0f);
        // Two presses, the swap and the spread, each open and close one gesture on both
        // parameters.
        EXPECT_EQ (s.begins, 2);
        EXPECT_EQ (e.ends, 2);
    }
    {
        // A double-click with motion on resets only the nearer handle.
        map.setValue ("EqGainS", -10.0f);
        map.setValue ("EqGainE", 10.0f);
        kelo::ParameterAttachment::pollAll();
        // The press is at the end handle (0.75), so the start value has to survive.
        knob->mouseDoubleClick (event (*knob, handle (1), handle (1)));
        EXPECT_FLOAT_EQ (plain (start), -10.0f);
        EXPECT_FLOAT_EQ (plain (end), RangeGesture::resetValueOf ("EqGainE", end));
    }
    {
        // Motion off: presses do nothing, drags and double-clicks work on the static value alone.
        state.setValue ("EqGainM", false);
        map.setValue ("EqGainS", -10.0f);
        map.setValue ("EqGainE", 10.0f);
        map.setValue ("EqGainC", 0.0f);
        kelo::ParameterAttachment::pollAll();
        GestureCounter s (start), e (end), c (fixed);
        knob->mouseDown (event (*knob, handle (0), handle (0), juce::ModifierKeys::rightButtonModifier));
        knob->mouseUp (event (*knob, handle (0), handle (0), {}));
        // The press point is the start handle's place, but with motion off the drag moves the
        // static value: 25 pixels are 0.1 of the scale, from 0 to 4 dB.
        drag (*knob, handle (0), handle (0).translated (0, -25));
        EXPECT_FLOAT_EQ (plain (start), -10.0f);
        EXPECT_NEAR (plain (fixed), 4.0f, 1.0e-3f);
        knob->mouseDoubleClick (event (*knob, handle (0), handle (0)));
        EXPECT_FLOAT_EQ (plain (fixed), RangeGesture::resetValueOf ("EqGainC", fixed));
        EXPECT_EQ (s.begins + e.begins, 0);
        // One gesture for the drag and one for the double-click; the right-button press opens
        // none.
        EXPECT_EQ (c.begins, 2);
        EXPECT_EQ (c.ends, 2);
    }
    {
        // Two wheel events with one time stamp move the value once.
        map.setValue ("EqGainC", 0.0f);
        kelo::ParameterAttachment::pollAll();
        GestureCounter c (fixed);
        // Both events need the identical time, so it is taken once; two separate calls could
        // differ and count as two turns.
        const auto t = juce::Time::getCurrentTime();
        const juce::MouseWheelDetails wheel { 0.0f, -0.1f, false, false, false };
        knob->mouseWheelMove (event (*knob, handle (2), handle (2), {}, t), wheel);
        knob->mouseWheelMove (event (*knob, handle (2), handle (2), {}, t), wheel);
        // One turn of -0.1 is a tenth of the 40 dB scale. Counting the second event would give 8
        // dB.
        EXPECT_NEAR (plain (fixed), 4.0f, 1.0e-3f);
        EXPECT_EQ (c.begins, 1);
        EXPECT_EQ (c.ends, 1);
    }
}

TEST_F (EffectKnobFixture, ShiftDragMovesThePairAndKeepsItsOffsetAtTheEnds)
{
    auto knob = make ("EqGain", "Gain", true);
    auto& start = param ("EqGainS");
    auto& end = param ("EqGainE");
    map.setValue ("EqGainS", -10.0f); // 0.25
    map.setValue ("EqGainE", 10.0f);  // 0.75
    GestureCounter s (start), e (end);
    kelo::ParameterAttachment::pollAll();

    const auto from = knob->getHandlePoint (0);
    knob->mouseDown (event (*knob, from, from, withShift));
    // First event, 10 px up: start by 10 * 0.004, end by 10 * 0.01.
    knob->mouseDrag (event (*knob, from.translated (0, -10), from, withShift));
    // From here on the handles are 0.85 - 0.29 = 0.56 apart, and that distance is what the rest of
    // the shift drag has to keep.
    EXPECT_NEAR (knob->getPosition (0), 0.29f, 1.0e-5f);
    EXPECT_NEAR (knob->getPosition (1), 0.85f, 1.0e-5f);

    // Held still above the press point, every event moves both by 10 * 0.0004 until the end reaches 1.
    knob->mouseDrag (event (*knob, from.translated (0, -10), from, withShift));
    EXPECT_NEAR (knob->getPosition (0), 0.294f, 1.0e-5f);
    EXPECT_NEAR (knob->getPosition (1), 0.854f, 1.0e-5f);
    // 100 events would add 0.4, but the end handle has only 0.146 left, so it reaches its limit
    // after about 37 and the others push against it.
    for (int i = 0; i < 100; ++i)
        knob->mouseDrag (event (*knob, from.translated (0, -10), from, withShift));
    EXPECT_FLOAT_EQ (knob->getPosition (1), 1.0f);
    // The start handle stops together with the end handle. If it went on alone, the distance of
    // 0.56 would shrink.
    EXPECT_NEAR (knob->getPosition (0), 1.0f - 0.56f, 1.0e-4f);

    // Releasing shift turns the rest into a plain drag of the handle nearer the press point.
    knob->mouseDrag (event (*knob, from.translated (0, 40), from));
    // The plain drag counts from the press point, not from the last pointer position: 40 pixels
    // down are 0.16, whereas the 50 pixels from the last event would be 0.2.
    EXPECT_NEAR (knob->getPosition (0), 0.44f - 0.16f, 1.0e-3f);
    knob->mouseUp (event (*knob, from, from, {}));
    // How many gestures the change from shift to plain drag takes is left open; what counts is
    // that each begin has its end.
    EXPECT_EQ (s.begins, s.ends);
    EXPECT_EQ (e.begins, e.ends);
    EXPECT_FALSE (s.open || e.open);
}

TEST_F (EffectKnobFixture, PitchKnobsSnapToSemitonesWithCtrl)
{
    for (const char* base : { "ShPitch", "ShPitchPlus" })
    {
        SCOPED_TRACE (base);
        auto knob = make<VSliderWithTooltips> (base, "Pitch", false);
        auto& fixed = param (juce::String (base) + "C");
        map.setValue (juce::String (base) + "C", 0.0f);
        kelo::ParameterAttachment::pollAll();
        const auto from = knob->getHandlePoint (VSlider::staticHandle);
        // 33 px with ctrl is 0.0132 of the scale, 0.63 semitones: it lands on the next whole one.
        drag (*knob, from, from.translated (0, -33), withCtrl);
        EXPECT_FLOAT_EQ (plain (fixed), 1.0f);
        EXPECT_EQ (knob->getTooltip(), "Hold ctrl for semi-tones");
    }
}

TEST_F (EffectKnobFixture, CaptionsAndReadouts)
{
    // The caption depends on the base name as well as the label: "Amount" becomes "Mix" for DelMix
    // but stays as it is for WidAmt and PanAmt.
    const struct { const char* base; const char* label; const char* caption; } names[] = {
        { "EqGain", "Gain", "Gain" },
        { "PuSmo", "Smooth", "Response" },
        { "DelMix", "Amount", "Mix" },
        { "WidAmt", "Amount", "Amount" },
        { "PanAmt", "Amount", "Amount" },
    };
    for (const auto& n : names)
    {
        // Stops the test with the name of the base if its parameter is missing, before a knob is
        // built on it.
        ASSERT_NE (map.getParameter (juce::String (n.base) + "C"), nullptr) << n.base;
        EXPECT_EQ (make (n.base, n.label, false)->captionLabel.getText(), n.caption) << n.base;
    }

    // The semitone switch shows in the caption only when the name is next put back.
    state.setValue ("ShSemi", true);
    auto pitch = make<VSliderWithTooltips> ("ShPitch", "Pitch", false);
    EXPECT_EQ (pitch->captionLabel.getText(), "Pitch Semi");
    state.setValue ("ShSemi", false);
    EXPECT_EQ (pitch->captionLabel.getText(), "Pitch Semi");
    // Mode 0 puts the name back, and that is the moment the semitone key is read again.
    pitch->updateCaption (0);
    EXPECT_EQ (pitch->captionLabel.getText(), "Pitch");

    // The read-out divides the pitch by 24 while semitones are on.
    map.setValue ("ShPitchC", 12.0f);
    kelo::ParameterAttachment::pollAll();
    EXPECT_EQ (pitch->getValueText(), "12.0 ");
    state.setValue ("ShSemi", true);
    // 12 / 24 = 0.50. Unlike the caption, the read-out looks at the key on each call, so no update
    // is needed in between.
    EXPECT_EQ (pitch->getValueText(), "0.50 ");

    // Motion off reads the static value; motion on the handle nearer the pointer.
    auto gain = make ("EqGain", "Gain", false);
    map.setValue ("EqGainS", -6.0f);
    map.setValue ("EqGainE", 0.0f);
    map.setValue ("EqGainC", 12.0f);
    kelo::ParameterAttachment::pollAll();
    EXPECT_EQ (gain->getValueText(), "12.0 dB");
    state.setValue ("EqGainM", true);
    // The read-out follows the last pointer position, so a move has to come before the text is
    // asked for. The handles sit at 0.35 and 0.5.
    gain->mouseMove (event (*gain, gain->getHandlePoint (0), {}));
    EXPECT_EQ (gain->getValueText(), "-6.00 dB");
    gain->mouseMove (event (*gain, gain->getHandlePoint (1), {}));
    EXPECT_EQ (gain->getValueText(), "0.0 dB");

    // Seconds and a stepped parameter's own text.
    auto length = make ("DelTf", "Length", false);
    map.setValue ("DelTfC", 0.25f);
    kelo::ParameterAttachment::pollAll();
    EXPECT_EQ (length->getValueText(), "250 ms");
    auto sync = make ("ModFiltBnkFreqSync", "Rate", false);
    EXPECT_EQ (sync->getValueText(), param ("ModFiltBnkFreqSyncC").getCurrentValueAsText() + " ");

    // Mode 2 shows the curve instead of the name or the value.
    gain->updateCaption (2);
    EXPECT_EQ (gain->captionLabel.getText(), "+0%");
}

TEST_F (EffectKnobFixture, MotionAndSemitoneKeysWrittenOnAnotherThreadReachTheKnobOnTheMessageThread)
{
    auto knob = make ("EqGain", "Gain", true);
    auto pitch = make ("ShPitch", "Pitch", true);
    ASSERT_FALSE (knob->isMotionOff());
    ASSERT_TRUE (knob->getCurveControl().isVisible());

    std::thread writer ([this] { state.setValue ("EqGainM", false); state.setValue ("ShSemi", true); });
    // Joined before the checks, so both writes are finished and the posted calls are known to be
    // waiting.
    writer.join();
    // Nothing touched the component on the writer's thread.
    EXPECT_FALSE (knob->isMotionOff());

    uitest::deliverPostedCalls();
    EXPECT_TRUE (knob->isMotionOff());
    EXPECT_FALSE (knob->getMotionButton().getToggleState());
    EXPECT_FALSE (knob->getCurveControl().isVisible());
    // The posted call does not have to rewrite the caption, so the name is put back by hand before
    // it is read.
    pitch->updateCaption (0);
    EXPECT_EQ (pitch->captionLabel.getText(), "Pitch Semi");

    // A knob gone before the posted call runs is left alone.
    std::thread again ([this] { state.setValue ("EqGainM", true); });
    again.join();
    // The order matters: the write has posted its call, the knob goes, and only then is the call
    // delivered.
    knob.reset();
    uitest::deliverPostedCalls();

    // The motion switch writes the key; the knob follows through its listener.
    auto other = make ("EqGain", "Gain", false);
    // triggerClick does not click at once but posts a message, so the key changes during the
    // delivery below.
    other->getMotionButton().triggerClick();
    uitest::deliverPostedCalls();
    EXPECT_TRUE ((bool) state.getValue ("EqGainM"));
    EXPECT_FALSE (other->isMotionOff());
}

TEST_F (EffectKnobFixture, DotTravelsWhereTheProcessorMovesTheParameter)
{
    auto knob = make ("EqGain", "Gain", true);
    // Handles and dot are linked as start + (end - start) * amount while the curve is 0. Last row:
    // 0.75 + (0.25 - 0.75) * 0.25 = 0.625. In the middle row the curve of 0.5 lifts the half-way
    // point from 0.5 to 0.7375.
    const struct { float start, end, curve, amount, dot; } cases[] = {
        { -10, 10, 0.0f, 0.5f, 0.5f },
        { -20, 20, 0.5f, 0.5f, 0.7375f },
        { 10, -10, 0.0f, 0.25f, 0.625f }, // start above end travels downwards
    };
    for (const auto& c : cases)
    {
        map.setValue ("EqGainS", c.start);
        map.setValue ("EqGainE", c.end);
        kelo::ParameterAttachment::pollAll();
        state.setValue ("EqGainU", c.curve);
        // Called directly in place of the processor's report. The start, end and curve must be set
        // by now, because the dot is checked right after it.
        knob->globalAmountChanged (c.amount);
        const auto expected = RangeGesture::arcPoint ({ 42, 42 }, 35, c.dot);
        EXPECT_NEAR (knob->getIndicatorPoint().x, expected.x, 1.0e-3f);
        EXPECT_NEAR (knob->getIndicatorPoint().y, expected.y, 1.0e-3f);
    }
}

TEST_F (EffectKnobFixture, PaintsArcsInTheirStatesColours)
{
    for (bool dark : { false, true })
    {
        theme (dark);
        SCOPED_TRACE (dark ? "dark" : "light");
        const auto colour = [&] (int i) { return lookAndFeel.colour (i); };
        // A point on the orbit (radius 35 around 42, 42) at an angle clockwise from 12 o'clock.
        const auto at = [] (float degrees)
        {
            const auto a = juce::degreesToRadians (degrees);
            // Cosine is subtracted because y grows downwards; rounding gives the nearest whole
            // pixel on the orbit.
            return juce::Point<int> ((int) std::lround (42 + 35 * std::sin (a)), (int) std::lround (42 - 35 * std::cos (a)));
        };

        // Motion off on a symmetric range: the arc grows from 12 o'clock to the value's side only.
        auto knob = make ("EqGain", "Gain", false);
        map.setValue ("EqGainC", 10.0f); // position 0.75: a quarter of the scale clockwise from the top
        // The value's arc runs from the top to about 90 degrees, so 45 lies in its middle, and -45
        // is the mirror point that must stay empty.
        auto p = at (45), q = at (-45);
        kelo::ParameterAttachment::pollAll();
        EXPECT_TRUE (near (uitest::pixelAt (*knob, p.x, p.y), colour (0), 40));
        EXPECT_EQ (uitest::pixelAt (*knob, q.x, q.y).getAlpha(), 0);

        // Motion on with start above end: palette colour 14 between the handles.
        state.setValue ("EqGainM", true);
        map.setValue ("EqGainS", 20.0f);
        map.setValue ("EqGainE", -20.0f);
        kelo::ParameterAttachment::pollAll();
        // With the handles at the two ends of the scale, both near 6 o'clock, 3 o'clock lies on
        // the arc well away from either of them.
        p = at (90);
        EXPECT_TRUE (near (uitest::pixelAt (*knob, p.x, p.y), colour (14), 40));
        map.setValue ("EqGainS", -20.0f);
        map.setValue ("EqGainE", 20.0f);
        kelo::ParameterAttachment::pollAll();
        EXPECT_TRUE (near (uitest::pixelAt (*knob, p.x, p.y), colour (15), 40));

        // Under another look and feel the knob draws nothing.
        knob->setLookAndFeel (&juce::LookAndFeel::getDefaultLookAndFeel());
        // The curve control is a component of its own and is hidden so that only the knob's own
        // painting is judged.
        knob->getCurveControl().setVisible (false);
        EXPECT_TRUE (drawsNothing (*knob));
    }
}

TEST_F (EffectKnobFixture, DownArrowLinksTheTwoWarpKnobs)
{
    auto stretch = make<VSliderWithCustomState> ("WarpStretchFree", "Speed", false);
    auto compensation = make<VSliderWarpPitchCompensation> ("WarpPitchCompensation", "Stretch", false);
    auto& stretchStatic = param ("WarpStretchFreeC");
    auto& compensationStatic = param ("WarpPitchCompensationC");
    EXPECT_TRUE (stretch->isBipolar());
    EXPECT_EQ (stretch->recLabel.getText(), "REC");

    bool downHeld = false;
    // Captures by reference, so changing downHeld later works like pressing or releasing the key.
    KeyState::setQueryForTests ([&] (int key) { return key == juce::KeyPress::downKey && downHeld; });

    const auto from = stretch->getHandlePoint (VSlider::staticHandle);
    map.setValue ("WarpPitchCompensationC", 0.0f);
    kelo::ParameterAttachment::pollAll();
    drag (*stretch, from, from.translated (0, -30));
    // Without the key the drag must leave the other knob alone.
    EXPECT_FLOAT_EQ (compensationStatic.getValue(), 0.0f);

    downHeld = true;
    drag (*stretch, from, from.translated (0, -60));
    // The link carries the 0..1 value, not plain units, so the normalised values are compared.
    EXPECT_NEAR (compensationStatic.getValue(), stretchStatic.getValue(), 0.01f); // the compensation knob has steps of 1 %

    // Moves the stretch value away from the other one, so that the equality below has to come from
    // the wheel.
    map.setValue ("WarpStretchFreeC", 0.0f);
    kelo::ParameterAttachment::pollAll();
    compensation->mouseWheelMove (event (*compensation, from, from), { 0.0f, -0.3f, false, false, false });
    // Exact in this direction: the compensation value is already on one of its steps when it is
    // copied, and the stretch parameter takes it unchanged.
    EXPECT_FLOAT_EQ (stretchStatic.getValue(), compensationStatic.getValue());
}

TEST_F (EffectKnobFixture, StretchKnobBlinksRecWhileTheProcessorReportsItStuck)
{
    auto stretch = make<VSliderWithCustomState> ("WarpStretchFree", "Speed", false);
    // The blink tells the knob's name from a read-out by the caption's text, so the test starts
    // with the name in place.
    stretch->captionLabel.setText ("Speed", juce::dontSendNotification);

    state.setValue ("isStuck", true);
    // The timer is called by hand, one call for each half of the blink: the first shows REC in
    // place of the caption, the second hides it again.
    stretch->timerCallback();
    EXPECT_TRUE (stretch->recLabel.isVisible());
    EXPECT_FALSE (stretch->captionLabel.isVisible());
    stretch->timerCallback();
    EXPECT_FALSE (stretch->recLabel.isVisible());

    // A read-out in the caption stops the blink.
    stretch->captionLabel.setText ("1.00 ", juce::dontSendNotification);
    stretch->timerCallback();
    EXPECT_TRUE (stretch->captionLabel.isVisible());
    EXPECT_FALSE (stretch->recLabel.isVisible());

    state.setValue ("isStuck", false);
    stretch->captionLabel.setText ("Speed", juce::dontSendNotification);
    stretch->timerCallback();
    EXPECT_TRUE (stretch->captionLabel.isVisible());
    EXPECT_FALSE (stretch->recLabel.isVisible());

    // A knob its view hides keeps its captions hidden.
    stretch->setVisible (false);
    state.setValue ("isStuck", true);
    stretch->captionLabel.setText ("1.00 ", juce::dontSendNotification);
    stretch->timerCallback();
    EXPECT_FALSE (stretch->captionLabel.isVisible());
}

TEST_F (EffectKnobFixture, HidingOrDestroyingAKnobMidDragClosesItsGesture)
{
    auto& fixed = param ("EqGainC");
    for (bool destroy : { false, true })
    {
        // Declared before the knob, so it is still counting when the knob is destroyed in the
        // second round.
        GestureCounter c (fixed);
        auto knob = make ("EqGain", "Gain", false);
        const auto from = knob->getHandlePoint (2);
        knob->mouseDown (event (*knob, from, from));
        knob->mouseDrag (event (*knob, from.translated (0, -20), from));
        // Makes sure a gesture really is open; otherwise the check at the end would pass without
        // showing anything. No mouseUp follows, so the knob has to close it by itself.
        ASSERT_TRUE (c.open);
        if (destroy)
            knob.reset();
        else
            knob->setVisible (false);
        EXPECT_FALSE (c.open);
    }
}

TEST_F (EffectKnobFixture, StaticKnobBindsItsParameterAndDrawsItsValue)
{
    // Takes the parameter map and the state directly, and its name is the whole parameter ID, with
    // no suffix added.
    VSliderStatic knob (map, state, "OttGHi", "High");
    if (knob.getParameter() == nullptr)
        GTEST_SKIP() << "no OttGHi parameter";
    knob.addToParent (view);
    knob.setBounds (10, 10, 84, 84);
    knob.setLabelBounds ({ 10, 100, 84, 20 });
    EXPECT_EQ (knob.getComponentID(), "OttGHi");
    EXPECT_EQ (knob.getNameLabel().getParentComponent(), &view);

    auto& p = *knob.getParameter();
    GestureCounter counter (p);
    // This call takes the normalised value, so 0.25 is a quarter of the range whatever the
    // parameter's units are.
    p.setValueNotifyingHost (0.25f);
    kelo::ParameterAttachment::pollAll();
    EXPECT_FLOAT_EQ ((float) knob.valueToProportionOfLength (knob.getValue()), 0.25f);
    knob.mouseDoubleClick (event (knob, { 40, 40 }, { 40, 40 }));
    EXPECT_FLOAT_EQ (p.getValue(), p.getDefaultValue());

    // The arc runs clockwise from 6 o'clock: at 0.25 it has passed 7:30 but not 10:30.
    p.setValueNotifyingHost (0.25f);
    kelo::ParameterAttachment::pollAll();
    theme (false);
    // The name comes back while the knob is drawn: it is taken out before the two pixel reads and
    // expected again after them.
    knob.getNameLabel().setText ("", juce::dontSendNotification);
    // 25 pixels left and down of the centre is about 35 from it, on the orbit at 7:30; the second
    // point is the same at 10:30. A quarter of the scale ends near 9 o'clock, between the two.
    EXPECT_TRUE (near (uitest::pixelAt (knob, 42 - 25, 42 + 25), lookAndFeel.colour (0), 40));
    EXPECT_EQ (uitest::pixelAt (knob, 42 - 25, 42 - 25).getAlpha(), 0);
    EXPECT_EQ (knob.getNameLabel().getText(), "High");
}

TEST_F (EffectKnobFixture, ReadOutPollerMovesFromKnobToKnobInOnePoll)
{
    auto gain = make ("EqGain", "Gain", false);
    auto stretch = make<VSliderWithCustomState> ("WarpStretchFree", "Speed", false);
    map.setValue ("EqGainC", 12.0f);
    kelo::ParameterAttachment::pollAll();
    state.setValue ("WarpStretchFreeU", 0.5);

    VTooltip poller;
    // The poller asks for this pointer on each timer call, so assigning another component is the
    // same as moving the mouse there.
    juce::Component* under = gain.get();
    poller.setComponentUnderMouseSource ([&] { return under; });

    poller.timerCallback();
    EXPECT_EQ (gain->captionLabel.getText(), "12.0 dB");

    under = stretch.get();
    poller.timerCallback();
    // The old knob gets its name back in the same poll that gives the new one its read-out, so two
    // values never stand side by side.
    EXPECT_EQ (gain->captionLabel.getText(), "Gain");
    EXPECT_EQ (stretch->captionLabel.getText(), stretch->getValueText());
    EXPECT_EQ (stretch->recLabel.getText(), "REC");

    under = &stretch->getCurveControl();
    poller.timerCallback();
    // Over the curve control the caption shows the curve, not the value; a stored 0.5 reads as
    // +52%.
    EXPECT_EQ (stretch->captionLabel.getText(), "+52%");

    under = &view;
    poller.timerCallback();
    EXPECT_EQ (stretch->captionLabel.getText(), "Speed");

    // A remembered knob that is destroyed is forgotten safely.
    under = gain.get();
    poller.timerCallback();
    gain.reset();
    // The component under the mouse is a plain pointer, so it is cleared along with the knob. What
    // remains to be tested is the poller's own memory of it.
    under = nullptr;
    poller.timerCallback();
}

TEST_F (EffectKnobFixture, OneReadOutPollerServesEffectAndRangeKnobs)
{
    auto gain = make ("EqGain", "Gain", false);
    MainDynamicKnob range (processor, "EVFrange", "EVF Mode Range");
    range.addToParent (view);
    range.setBounds (150, 10, 84, 84);
    range.setLabelBounds ({ 150, 100, 84, 20 });
    map.setValue ("EqGainC", 12.0f);
    map.setValue ("EVFrangeS", 42.0f);
    kelo::ParameterAttachment::pollAll();
    state.setValue ("EVFrangeU", 0.5);
    // Read before the first poll, because the read-out later replaces this text and the name must
    // come back exactly.
    const auto rangeName = range.getLabel().getText();

    VTooltip poller;
    juce::Component* under = gain.get();
    poller.setComponentUnderMouseSource ([&] { return under; });

    poller.timerCallback();
    EXPECT_EQ (gain->captionLabel.getText(), "12.0 dB");

    // Straight from one kind of knob to the other: the first one's caption comes back.
    under = &range;
    poller.timerCallback();
    EXPECT_EQ (gain->captionLabel.getText(), "Gain");
    EXPECT_EQ (range.getLabel().getText(), "42");

    under = &range.getCurveControl();
    poller.timerCallback();
    EXPECT_EQ (range.getLabel().getText(), "+52%");

    // Goes from one knob's curve control straight to that of the other kind, so the restore must
    // work for the owner of the curve control as well.
    under = &gain->getCurveControl();
    poller.timerCallback();
    EXPECT_EQ (range.getLabel().getText(), rangeName);
    EXPECT_EQ (gain->captionLabel.getText(), gain->getCurveControl().getText());

    under = &range;
    poller.timerCallback();
    EXPECT_EQ (gain->captionLabel.getText(), "Gain");

    under = &view;
    poller.timerCallback();
    EXPECT_EQ (range.getLabel().getText(), rangeName);
    EXPECT_EQ (gain->captionLabel.getText(), "Gain");
}

TEST_F (EffectKnobFixture, HoveringTheMotionSwitchCoversTheKnobWithItsState)
{
    theme (true);
    for (bool motion : { true, false })
    {
        SCOPED_TRACE (motion ? "motion on" : "motion off");
        auto knob = make ("EqGain", "Gain", motion);
        auto& button = knob->getMotionButton();
        EXPECT_EQ (knob->getCurveControl().isVisible(), motion);

        // A black disc over the orbit, grown by 6 pixels, hides the curve control.
        button.setState (juce::Button::buttonOver);
        EXPECT_FALSE (knob->getCurveControl().isVisible());
        // The disc's radius is 35 + 6 = 41. This point is 39 from the centre and the next one 37,
        // so both lie outside the orbit but inside the disc.
        EXPECT_EQ (uitest::pixelAt (*knob, 3, 42), juce::Colours::black);
        EXPECT_EQ (uitest::pixelAt (*knob, 42, 79), juce::Colours::black);

        // Leaving restores the curve control only while motion is on.
        button.setState (juce::Button::buttonNormal);
        EXPECT_EQ (knob->getCurveControl().isVisible(), motion);
        // The same point again: the disc must be gone, not merely covered by the curve control.
        EXPECT_NE (uitest::pixelAt (*knob, 3, 42), juce::Colours::black);
    }
}

} // namespace effect_knob_test
