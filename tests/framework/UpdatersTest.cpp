/*
 * Tests the updater by calling timerCallback directly, so each tick happens at a known point and
 * no test waits for real time.
 */
#include "kelo/Updaters.h"
#include <gtest/gtest.h>

TEST (TimerUpdater, DeliversOnlyTheLastChangedValueOncePerTick)
{
    std::vector<float> delivered;
    kelo::TimerUpdater<float> updater ([&] (float v) { delivered.push_back (v); });
    EXPECT_TRUE (updater.isTimerRunning());

    updater.timerCallback();
    EXPECT_TRUE (delivered.empty());

    updater.setValue (0.1f);
    updater.setValue (0.2f);
    updater.setValue (0.3f);
    updater.timerCallback();
    // With no new value since the last tick, this one must add nothing.
    updater.timerCallback();
    ASSERT_EQ (delivered, (std::vector<float> { 0.3f }));

    updater.setValue (0.3f);
    updater.timerCallback();
    EXPECT_EQ (delivered.size(), 1u);

    updater.setValue (std::numeric_limits<float>::quiet_NaN());
    updater.timerCallback();
    ASSERT_EQ (delivered.size(), 2u);
    EXPECT_TRUE (std::isnan (delivered.back()));

    // NaN never equals itself, so setting it again counts as a change.
    updater.setValue (std::numeric_limits<float>::quiet_NaN());
    updater.timerCallback();
    EXPECT_EQ (delivered.size(), 3u);
}

TEST (TimerUpdater, FirstValueAlwaysCounts)
{
    int calls = 0;
    kelo::TimerUpdater<float> updater ([&] (float) { ++calls; });
    // Zero is what a default float holds, so comparing with an initial value alone would miss this
    // first call.
    updater.setValue (0.0f);
    updater.timerCallback();
    EXPECT_EQ (calls, 1);
}
