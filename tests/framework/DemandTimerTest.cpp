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
/** Returns once a timer of this period, asked now, has ticked. One asked earlier with
    the same period, had it been started, is started first and ticks first: a timer
    that did not tick by then was never started (message thread). */
void untilALaterTimerTicks (int period)
{
    bool ticked = false;
    kelo::DemandTimer later (period, [&] { ticked = true; return false; });
    later.open();
    later.request();
    ASSERT_TRUE (uitest::pumpUntil ([&] { return ticked; }));
}
} // namespace

TEST (DemandTimer, SleepsUntilAskedTicksWhileBusyThenSleepsAgain)
{
    int ticks = 0, busyTicks = 0;
    kelo::DemandTimer timer (5, [&] { ++ticks; return busyTicks-- > 0; });

    // Closed while its owner is being built: a request then starts nothing.
    timer.request();
    EXPECT_FALSE (timer.isAwake());
    untilALaterTimerTicks (5);
    EXPECT_EQ (ticks, 0);

    timer.open();
    busyTicks = 6;
    timer.request();
    EXPECT_TRUE (timer.isAwake());
    ASSERT_TRUE (uitest::pumpUntil ([&] { return ! timer.isAwake(); }));
    // The six busy ticks, then three that found nothing to do, and no more.
    EXPECT_EQ (ticks, 6 + 3);

    const auto asleepAfter = ticks;
    untilALaterTimerTicks (5);
    EXPECT_EQ (ticks, asleepAfter);

    timer.shutDown();
    timer.request();
    EXPECT_FALSE (timer.isAwake());
    untilALaterTimerTicks (5);
    EXPECT_EQ (ticks, asleepAfter);
}

TEST (DemandTimer, ARequestDuringAnyTickIsFollowedByAnotherTick)
{
    // The ticks one request makes, each a moment for another to land in.
    int ticksOfOneRequest = 0;
    {
        kelo::DemandTimer timer (1, [&] { ++ticksOfOneRequest; return false; });
        timer.open();
        timer.request();
        ASSERT_TRUE (uitest::pumpUntil ([&] { return ! timer.isAwake(); }));
    }

    // The request lands while the k-th tick runs, after the timer took its requests: on
    // the tick after which it goes to sleep, nothing but the timer itself sees it.
    for (int k = 1; k <= ticksOfOneRequest; ++k)
    {
        int ticks = 0;
        kelo::DemandTimer* self = nullptr;
        kelo::DemandTimer timer (1, [&]
        {
            if (++ticks == k)
                self->request();
            return false;
        });
        self = &timer;
        timer.open();
        timer.request();
        EXPECT_TRUE (uitest::pumpUntil ([&] { return ticks > k && ! timer.isAwake(); })) << "asked during tick " << k << " of " << ticks;
    }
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
