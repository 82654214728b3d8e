/*
 * Drives the blinking buttons by calling their timerCallback by hand, so each call stands for one
 * tick and no test waits for real time. The play and stop tests read the result from a rendered
 * pixel and the mouse cursor, the sequencer tests from the component's alpha. State carries over
 * between calls on one button, so the order of steps inside a test matters.
 */
#include "Source/ui/VandrelLookAndFeel.h"
#include "Source/ui/buttons/NoteValueButtons.h"
#include "Source/ui/buttons/PlayStopButton.h"
#include "UiTestSupport.h"
#include <gtest/gtest.h>

namespace timed_buttons_test
{

namespace
{
struct PlayStopFixture : ::testing::Test
{
    // Declared before the buttons, so it is destroyed after them.
    VandrelLookAndFeel lf;
    PlayStopButton play { 0 }, stop { 1 };

    void SetUp() override
    {
        for (auto* b : { &play, &stop })
        {
            b->setLookAndFeel (&lf);
            // lit() probes pixel (20, 3), half of this width and near the top; another size could
            // put the icon or a side line under it.
            b->setBounds (0, 0, 40, 30);
            b->setVisible (true);
        }
    }

    void TearDown() override
    {
        play.setLookAndFeel (nullptr);
        stop.setLookAndFeel (nullptr);
    }

    // Between the side lines and above the centred icon only the background shows.
    bool lit (PlayStopButton& b) { return uitest::pixelAt (b, 20, 3) == lf.colour (0); }
};

bool pointingHand (juce::Component& c)
{
    return c.getMouseCursor() == juce::MouseCursor::PointingHandCursor;
}
} // namespace

TEST_F (PlayStopFixture, PendingStartBlinksAndTheSameStateDoesNotRestartIt)
{
    EXPECT_FALSE (lit (play));

    play.setState (1);
    EXPECT_TRUE (play.isTimerRunning());
    EXPECT_EQ (play.getTimerInterval(), 400);
    EXPECT_TRUE (lit (play));

    // One tick flips the light off. Leaving it off here lets the repeated setState (1) below show
    // a restart, which would light it again.
    play.timerCallback();
    EXPECT_FALSE (lit (play));

    // The same state again neither relights nor restarts the blink.
    play.setState (1);
    EXPECT_FALSE (play.isBlinkOn());
    EXPECT_FALSE (lit (play));

    play.timerCallback();
    EXPECT_TRUE (lit (play));

    play.setState (2);
    EXPECT_FALSE (play.isTimerRunning());
    EXPECT_TRUE (lit (play));

    play.setState (0);
    EXPECT_FALSE (lit (play));
}

TEST_F (PlayStopFixture, StopButtonIsAlwaysLitAndIdleOnlyWhileStopped)
{
    struct Row { int state; bool playHand, stopHand; };
    // State 0 comes again at the end because both buttons keep their state between rows: this
    // checks the way back from 2 to idle.
    for (const auto& r : { Row { 0, true, false }, Row { 1, true, true }, Row { 2, true, true }, Row { 0, true, false } })
    {
        SCOPED_TRACE (r.state);
        play.setState (r.state);
        stop.setState (r.state);
        EXPECT_FALSE (stop.isTimerRunning());
        EXPECT_TRUE (lit (stop));
        EXPECT_EQ (pointingHand (play), r.playHand);
        EXPECT_EQ (pointingHand (stop), r.stopHand);
    }
}

TEST (SequencerButton, BlinksOnlyWhileOnAndArmedOrRunning)
{
    struct Row
    {
        bool on, running, armed;
        float alphaBefore, alphaAfter;
    };

    const Row rows[] {
        { true, true, false, 1.0f, 0.7f },
        { true, false, true, 0.7f, 1.0f },
        { true, true, true, 0.8f, 0.8f },   // set from elsewhere: left alone
        { true, false, false, 0.7f, 1.0f }, // on but idle: back to full
        { true, false, false, 1.0f, 1.0f },
        { false, true, true, 0.7f, 1.0f },
    };

    for (const auto& r : rows)
    {
        SCOPED_TRACE (juce::String (r.on ? "on " : "off ") + (r.running ? "running " : "") + (r.armed ? "armed " : "")
                      + juce::String (r.alphaBefore));
        // A new button per row, so no alpha or flag leaks from the row before.
        SequencerButton button ("1/4");
        EXPECT_EQ (button.getTimerInterval(), 250);
        button.setToggleState (r.on, juce::dontSendNotification);
        button.isRunning = r.running;
        button.isArmed = r.armed;
        button.setAlpha (r.alphaBefore);

        button.timerCallback();
        // JUCE stores alpha in one byte, so 0.7 reads back as 178/255 or 179/255, about 0.002 off;
        // an exact comparison would fail.
        EXPECT_NEAR (button.getAlpha(), r.alphaAfter, 0.005f);
    }

    // Running, it keeps alternating between the two ends.
    SequencerButton button ("8");
    button.setToggleState (true, juce::dontSendNotification);
    button.isRunning = true;
    // Starts at 0.7 because a new component has alpha 1.0 and the first tick dims it.
    for (auto expected : { 0.7f, 1.0f, 0.7f, 1.0f })
    {
        button.timerCallback();
        EXPECT_NEAR (button.getAlpha(), expected, 0.005f);
    }
}

} // namespace timed_buttons_test
