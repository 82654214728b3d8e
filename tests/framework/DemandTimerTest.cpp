// A DemandTimer sleeps until asked, ticks while its work lasts, and sleeps again; a request
// from any thread, the audio thread's way (no lock), wakes it, and none is lost to a
// timer that is just going to sleep.
#include "kelo/DemandTimer.h"
#include "ui/UiTestSupport.h"
#include <gtest/gtest.h>
#include <thread>

namespace demand_timer_test
{

namespace
{
void pumpFor (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}
} // namespace

TEST (DemandTimer, SleepsUntilAskedTicksWhileBusyThenSleepsAgain)
{
    int ticks = 0, busyTicks = 0;
    kelo::DemandTimer timer (5, [&] { ++ticks; return busyTicks-- > 0; });

    // Closed while its owner is being built: a request then starts nothing.
    timer.request();
    pumpFor (40);
    EXPECT_FALSE (timer.isAwake());
    EXPECT_EQ (ticks, 0);

    timer.open();
    busyTicks = 6;
    timer.request();
    EXPECT_TRUE (timer.isAwake());
    ASSERT_TRUE (uitest::pumpUntil ([&] { return ! timer.isAwake(); }));
    // The busy ticks, then the resting ones.
    EXPECT_EQ (ticks, 6 + kelo::DemandTimer::restingTicks);

    const auto asleepAfter = ticks;
    pumpFor (60);
    EXPECT_EQ (ticks, asleepAfter);

    timer.shutDown();
    timer.request();
    pumpFor (40);
    EXPECT_FALSE (timer.isAwake());
    EXPECT_EQ (ticks, asleepAfter);
}

TEST (DemandTimer, EveryRequestFromAnotherThreadIsFollowedByATick)
{
    // Requests land at every moment of the timer's going to sleep: each must be followed by
    // a tick that sees it, whether it found the timer awake or asleep.
    std::atomic<int> asked { 0 };
    int seen = 0;
    kelo::DemandTimer timer (1, [&] { seen = asked.load(); return false; });
    timer.open();

    std::atomic<bool> done { false };
    std::thread audio ([&]
    {
        juce::Random random (7);
        for (int i = 0; i < 300; ++i)
        {
            asked.fetch_add (1);
            timer.request();
            std::this_thread::sleep_for (std::chrono::microseconds (random.nextInt (8000)));
        }
        done.store (true);
    });

    ASSERT_TRUE (uitest::pumpUntil ([&] { return done.load(); }));
    audio.join();
    EXPECT_TRUE (uitest::pumpUntil ([&] { return seen == asked.load() && ! timer.isAwake(); })) << seen << " of " << asked.load();
}

} // namespace demand_timer_test
