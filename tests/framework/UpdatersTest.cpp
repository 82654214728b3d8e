#include "TestProcessor.h"
#include "kelo/Updaters.h"
#include <gtest/gtest.h>
#include <thread>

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
    updater.setValue (0.0f);
    updater.timerCallback();
    EXPECT_EQ (calls, 1);
}

TEST (AsyncParameterUpdater, FollowsTheParameterOnTheMessageThread)
{
    TestProcessor p;
    auto* parameter = p.getParameterMap().getParameter ("DelTf");
    ASSERT_NE (parameter, nullptr);

    std::vector<float> seen;
    kelo::AsyncParameterUpdater updater (*parameter, [&] (float v) { seen.push_back (v); });
    ASSERT_EQ (seen.size(), 1u);
    EXPECT_FLOAT_EQ (seen[0], 0.5f);

    // Changes from another thread coalesce into one delivery of the latest, snapped value.
    std::thread other ([&]
    {
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (1.0f));
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (1.234f));
    });
    other.join();
    EXPECT_EQ (seen.size(), 1u);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    ASSERT_EQ (seen.size(), 2u);
    EXPECT_FLOAT_EQ (seen[1], 1.23f);

    // A change on the message thread is delivered at once and cancels a pending one.
    std::thread third ([&] { parameter->setValueNotifyingHost (parameter->convertTo0to1 (0.2f)); });
    third.join();
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (0.3f));
    ASSERT_EQ (seen.size(), 3u);
    EXPECT_FLOAT_EQ (seen[2], 0.3f);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (seen.size(), 3u);
}
