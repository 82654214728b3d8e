// The Sequencer and Gate panels: their grids, the start and stop pulses with
// their gestures, and the Gate's held marks from clicks and from automation.
#include "ModePanelFixture.h"
#include "kelo/ParameterAttachment.h"
#include <thread>

namespace seq_gate_panels_test
{

namespace
{
using R = juce::Rectangle<int>;

// Returns the marks in button order, so that a comparison with only () checks every button at once
// and also catches a mark left on a wrong one.
std::vector<bool> heldMarks (LiveMode& gate)
{
    std::vector<bool> marks;
    for (auto* b : gate.gateButtons)
        marks.push_back (b->isHeld);
    return marks;
}

// Builds the expected marks for eight buttons: only (2) has just the third set, and a negative
// index such as -1 gives none set.
std::vector<bool> only (int index)
{
    std::vector<bool> marks (8, false);
    if (index >= 0)
        marks[(size_t) index] = true;
    return marks;
}
} // namespace

// Only the corners of the grid are listed. Columns and rows are both 62 apart, so button 3 is at
// 35 + 3 * 62 = 221 and the second row at 65 + 62 = 127; at 66 pixels wide, neighbours overlap by
// 4. The Gate's button 7 is then expected at (225, 127).
TEST_F (ModePanelFixture, LengthGridsSitSideBySideWithTheGateFourPixelsRight)
{
    open();
    const std::vector<std::pair<int, R>> sequencer {
        { 0, { 35, 65, 66, 66 } }, { 3, { 221, 65, 66, 66 } }, { 4, { 35, 127, 66, 66 } }, { 7, { 221, 127, 66, 66 } } };
    for (const auto& [i, bounds] : sequencer)
    {
        EXPECT_EQ (root().sequencerPanel.lengthButtons[i]->getBounds(), bounds) << i;
        EXPECT_EQ (root().gatePanel.gateButtons[i]->getBounds(), bounds.translated (4, 0)) << i;
    }

    auto& seq = root().sequencerPanel;
    EXPECT_EQ (seq.stopButton.getBounds(), R (77, 216, 175, 29));
    EXPECT_EQ (seq.macroLabel.getBounds(), R (122, 310, 84, 22));
    EXPECT_EQ (seq.rangeSlider.getBounds(), R (34, 332, 262, 15));
    // The start button exists as an object but is not in the panel, so a user cannot click it; the
    // length buttons start the sequencer instead.
    EXPECT_EQ (seq.startButton.getParentComponent(), nullptr);
    EXPECT_EQ (seq.stopButton.getComponentID(), "RStop");

    auto& gate = root().gatePanel;
    EXPECT_EQ (gate.hintArea, R (103, 210, 124, 24));
    EXPECT_EQ (gate.macroLabel.getBounds(), R (123, 310, 84, 22));
    EXPECT_EQ (gate.loopIconSwitch.getBounds(), R (203, 254, 21, 16));
    // Alpha 0 makes the icon invisible but not dead: JUCE still sends mouse clicks to a fully
    // transparent component.
    EXPECT_EQ (gate.pendulumIconSwitch.getAlpha(), 0.0f);
}

// Selecting a length and starting the sequencer are separate effects. The parameter decides which
// button is on, while the pulse on "RStart" and the armed mark come only from a click, or else
// playing back automation would restart the sequencer.
TEST_F (ModePanelFixture, OnlyTheUsersClickOnALengthStartsTheSequencer)
{
    open();
    auto& seq = root().sequencerPanel;
    GestureRecorder start (parameter ("RStart"));

    // Automation selecting a length moves the radio group but starts nothing.
    parameter ("Sequencer1_4").setValueNotifyingHost (1.0f);
    // Automation reaches the buttons through their attachments, which take up the new value when
    // polled.
    kelo::ParameterAttachment::pollAll();
    EXPECT_TRUE (seq.lengthButtons[2]->getToggleState());
    EXPECT_FALSE (seq.lengthButtons[0]->getToggleState());
    EXPECT_EQ (start.begins, 0);
    EXPECT_FALSE (seq.lengthButtons[2]->isArmed);

    // A click selects, starts once (the sibling switched off does not) and arms.
    uitest::click (*seq.lengthButtons[5]);
    EXPECT_TRUE (seq.lengthButtons[5]->getToggleState());
    EXPECT_FALSE (seq.lengthButtons[2]->getToggleState());
    EXPECT_FLOAT_EQ (plain ("Sequencer2"), 1.0f);
    EXPECT_FLOAT_EQ (plain ("Sequencer1_4"), 0.0f);
    EXPECT_EQ (start.begins, 1);
    // The pulse writes 0 before 1, so the parameter passes through a rising edge within the
    // gesture.
    EXPECT_EQ (start.values, (std::vector<float> { 0.0f, 1.0f }));
    EXPECT_FLOAT_EQ (plain ("RStart"), 1.0f);
    EXPECT_TRUE (seq.lengthButtons[5]->isArmed);

    // Clicking it again while the pulse is pending re-sends it in the same gesture.
    uitest::click (*seq.lengthButtons[5]);
    // A second click must not switch the button off, as it would in a plain toggle.
    EXPECT_TRUE (seq.lengthButtons[5]->getToggleState());
    EXPECT_EQ (start.begins, 1);

    // The pulse ends: parameter back to 0, one gesture closed, the running poll begins.
    seq.startPulseTimer->timerCallback();
    EXPECT_FLOAT_EQ (plain ("RStart"), 0.0f);
    EXPECT_EQ (start.ends, 1);
    EXPECT_FALSE (seq.startPulseTimer->isTimerRunning());
    // The poll for the running state begins only after the pulse has ended, not with the click.
    EXPECT_TRUE (seq.runningPollTimer->isTimerRunning());

    // A later click is a new pulse with a gesture of its own.
    uitest::click (*seq.lengthButtons[5]);
    seq.startPulseTimer->timerCallback();
    EXPECT_EQ (start.begins, 2);
    EXPECT_TRUE (start.balanced());
}

// Stopping does not ask whether anything is running, so a user can always send it. It clears both
// marks at once, while the parameter goes back to 0 only when the pulse timer fires.
TEST_F (ModePanelFixture, StopPulsesAtAnyTimeAndClearsTheBlink)
{
    open();
    auto& seq = root().sequencerPanel;
    GestureRecorder stop (parameter ("RStop"));

    uitest::click (*seq.lengthButtons[1]);
    // Set by hand, as the poll that follows a finished start pulse is not run in this test.
    seq.lengthButtons[1]->isRunning = true;
    uitest::click (seq.stopButton);
    EXPECT_EQ (stop.begins, 1);
    EXPECT_FLOAT_EQ (plain ("RStop"), 1.0f);
    EXPECT_FALSE (seq.lengthButtons[1]->isArmed || seq.lengthButtons[1]->isRunning);
    EXPECT_FALSE (seq.runningPollTimer->isTimerRunning());
    seq.stopPulseTimer->timerCallback();
    EXPECT_FLOAT_EQ (plain ("RStop"), 0.0f);
    EXPECT_TRUE (stop.balanced());

    // With nothing running the stop still pulses.
    seq.stopSequencer();
    seq.stopPulseTimer->timerCallback();
    EXPECT_EQ (stop.begins, 2);
    EXPECT_TRUE (stop.balanced());
}

// The timers that would end the pulses go away with the editor, so its destruction has to do their
// work: set both parameters back to 0 and close both gestures. Otherwise the host would see them
// held at 1 for good.
TEST_F (ModePanelFixture, ClosingTheEditorMidPulseEndsBothGestures)
{
    open();
    // The recorders listen to parameters, which belong to the processor and so are still there
    // after the editor has gone.
    GestureRecorder start (parameter ("RStart")), stop (parameter ("RStop"));
    uitest::click (*root().sequencerPanel.lengthButtons[3]);
    root().sequencerPanel.stopSequencer();
    EXPECT_EQ (start.begins, 1);
    EXPECT_EQ (stop.begins, 1);

    editor.reset();
    EXPECT_TRUE (start.balanced());
    EXPECT_TRUE (stop.balanced());
    EXPECT_FLOAT_EQ (plain ("RStart"), 0.0f);
    EXPECT_FLOAT_EQ (plain ("RStop"), 0.0f);
}

// Run states 1 and 2 leave the marks alone and 0 clears them. For "isStopped" only true clears;
// writing false changes nothing.
TEST_F (ModePanelFixture, RunStateAndTransportStopClearTheBlink)
{
    open();
    auto& seq = root().sequencerPanel;
    auto& button = *seq.lengthButtons[0];
    // Sets both marks directly, so that each case starts armed and running whatever the one before
    // cleared.
    const auto arm = [&button] { button.isArmed = button.isRunning = true; };

    for (int runState : { 1, 2 })
    {
        arm();
        state().setValue ("RState", runState, false);
        EXPECT_TRUE (button.isArmed && button.isRunning) << runState;
        EXPECT_EQ (seq.stopButton.getRunState(), runState);
    }
    state().setValue ("RState", 0, false);
    EXPECT_FALSE (button.isArmed || button.isRunning);

    arm();
    state().setValue ("isStopped", false, false);
    EXPECT_TRUE (button.isArmed);
    state().setValue ("isStopped", true, false);
    EXPECT_FALSE (button.isArmed || button.isRunning);

    // Choosing another mode disarms the selection only while stopped.
    arm();
    state().setValue ("RState", 1, false);
    state().setValue ("ROn", 2, false);
    EXPECT_TRUE (button.isArmed);
    state().setValue ("ROn", 1, false);
    state().setValue ("RState", 0, false);
    // Armed again because the run state going to 0 has just cleared the marks; without this the
    // check after the mode change would pass for the wrong reason.
    arm();
    state().setValue ("ROn", 3, false);
    EXPECT_FALSE (button.isArmed);
}

// The armed mark lives in the button and is lost with the editor. A new editor has to rebuild it
// from the run state and the selected length, with no click to go by.
TEST_F (ModePanelFixture, ReopenedWhileStartedTheSelectedLengthIsArmed)
{
    open();
    state().setValue ("RState", 2, false);
    editor.reset();
    uitest::asUserWhoSawTheTour();
    // createEditor hands over ownership of a plain pointer, which the fixture's editor takes here.
    // The old editor is destroyed first, and root () is asked for again since earlier references
    // into it are dangling.
    editor.reset (dynamic_cast<VandrelEditor*> (processor->createEditor()));
    auto& seq = root().sequencerPanel;
    EXPECT_TRUE (seq.lengthButtons[0]->getToggleState()); // "Sequencer1_16" defaults to on
    EXPECT_TRUE (seq.lengthButtons[0]->isArmed);
    EXPECT_FALSE (seq.lengthButtons[1]->isArmed);
}

TEST_F (ModePanelFixture, PendulumAndLoopIconsSwitchTheSameKeys)
{
    open();
    // Pairs an icon with the visible switch that writes the same key. The Sequencer and the Gate
    // use different keys, so switching one panel's loop does not switch the other's.
    struct Case { kelo::CustomStateToggle *icon, *visible; const char* key; };
    auto& s = root().sequencerPanel;
    auto& g = root().gatePanel;
    for (const auto& c : { Case { &s.pendulumIconSwitch, &s.pendulumSwitch, "RPend" }, Case { &s.loopIconSwitch, &s.loopSwitch, "RLoop" },
                           Case { &g.pendulumIconSwitch, &g.pendulumSwitch, "TriggerPendulum" },
                           Case { &g.loopIconSwitch, &g.loopSwitch, "TriggerLoop" } })
    {
        SCOPED_TRACE (c.key);
        // Read first so that the test holds whichever way the key starts out.
        const auto before = (bool) state().getValue (c.key);
        uitest::click (c.icon->getToggleButton());
        EXPECT_EQ ((bool) state().getValue (c.key), ! before);
        EXPECT_EQ (c.visible->getToggleButton().getToggleState(), ! before);
    }
}

// At most one button is shown held. A new hold takes the mark from the previous button, and a
// release clears only the mark of the button it belongs to, so a late release cannot wipe out a
// newer hold.
TEST_F (ModePanelFixture, HeldGateButtonsFollowClicksAndAutomation)
{
    openActive();
    auto& gate = root().gatePanel;

    // Holding 1/4 marks it alone; releasing clears only its own mark.
    uitest::press (*gate.gateButtons[2]);
    EXPECT_FLOAT_EQ (plain ("Gate1_4"), 1.0f);
    EXPECT_EQ (heldMarks (gate), only (2));
    uitest::release (*gate.gateButtons[2]);
    EXPECT_EQ (heldMarks (gate), only (-1));

    // Automation holds 1/2; pressing 2 makes that the only held one.
    parameter ("Gate1_2").setValueNotifyingHost (1.0f);
    kelo::ParameterAttachment::pollAll();
    EXPECT_EQ (heldMarks (gate), only (3));
    uitest::press (*gate.gateButtons[5]);
    EXPECT_EQ (heldMarks (gate), only (5));
    uitest::release (*gate.gateButtons[5]);
    // Automation letting go of 1/2 clears its mark (already gone) and leaves the others.
    gate.updateHeldButton (6, true);
    parameter ("Gate1_2").setValueNotifyingHost (0.0f);
    kelo::ParameterAttachment::pollAll();
    EXPECT_EQ (heldMarks (gate), only (6));
}

TEST_F (ModePanelFixture, AutomationFromAnotherThreadMarksOnTheMessageThread)
{
    openActive();
    auto& gate = root().gatePanel;

    auto& gate4 = parameter ("Gate4");
    // Joined at once, so the write is complete and whatever is still missing afterwards is waiting
    // for the message thread.
    std::thread ([&gate4] { gate4.setValueNotifyingHost (1.0f); }).join();
    // Nothing ran on the automation's thread: the change waits in the processor's
    // hand-over, which the message thread drains every 20 ms.
    EXPECT_EQ (heldMarks (gate), only (-1));
    EXPECT_FALSE ((bool) state().getValue ("TriggerButton"));
    uitest::deliverPostedCalls();
    // Draining the hand-over by hand takes the place of the 20 ms timer. The mark and the
    // "TriggerButton" key are both updated by then.
    processor->publishStatus();
    EXPECT_EQ (heldMarks (gate), only (6));
    EXPECT_TRUE ((bool) state().getValue ("TriggerButton"));

    std::thread ([this] { parameter ("Gate4").setValueNotifyingHost (0.0f); }).join();
    kelo::ParameterAttachment::pollAll();
    processor->publishStatus();
    EXPECT_EQ (heldMarks (gate), only (-1));

    // With the editor closed the hand-over is drained into nothing.
    std::thread ([this] { parameter ("Gate8").setValueNotifyingHost (1.0f); }).join();
    kelo::ParameterAttachment::pollAll();
    editor.reset();
    processor->publishStatus();
    // The key is written by the processor and does not need a panel: it turns true even though the
    // editor was gone before the drain.
    EXPECT_TRUE ((bool) state().getValue ("TriggerButton"));
}

// The hint needs both conditions, so each setting is tried with and without hover and compared
// with one reference pixel taken before any hover.
TEST_F (ModePanelFixture, ClickAndHoldHintNeedsHoverLabelsAndAHoveredButton)
{
    open();
    auto& gate = root().gatePanel;
    state().setValue ("ROn", 3, false);
    // Samples (107, 222): 4 pixels in from the left edge of the hint area and halfway down its 24
    // pixels.
    const auto hintPixel = [&gate] { return uitest::pixelAt (gate, gate.hintArea.getX() + 4, gate.hintArea.getCentreY()); };
    const auto plainPixel = hintPixel();

    for (bool labels : { false, true })
    {
        SCOPED_TRACE (labels ? "hover labels on" : "hover labels off");
        state().setValue ("tooltipsOnOff", labels, false);
        EXPECT_EQ (gate.showHoverHint, labels);
        // The flag is set by hand in place of a real mouse; the panel notices it when its timer
        // callback runs, not at the moment it changes.
        gate.gateButtons[1]->isHovered = true;
        gate.timerCallback();
        EXPECT_EQ (hintPixel() != plainPixel, labels);
        gate.gateButtons[1]->isHovered = false;
        gate.timerCallback();
        EXPECT_EQ (hintPixel(), plainPixel);
    }
}

} // namespace seq_gate_panels_test
