// An instance that plays nothing and shows no editor runs nothing between blocks: its
// status hand-over sleeps, and so do the LFO's bounds; blocks wake them and keep them
// awake, and a change any thread leaves for the message thread wakes the hand-over too.
#include "VandrelFixture.h"
#include "ui/UiTestSupport.h"
#include <thread>

namespace idle_instance_test
{

namespace
{
struct IdleInstance : VandrelFixture
{
    bool asleep() { return ! processor.isStatusHandOverAwake() && ! processor.getLfoSource().areBoundsRunning(); }

    /** Blocks for about this long, the message loop running between them as a host's does. */
    void play (int milliseconds)
    {
        for (int elapsed = 0; elapsed < milliseconds; elapsed += 10)
        {
            runBlocks (1);
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        }
    }
};
} // namespace

TEST_F (IdleInstance, SleepsUntilBlocksComeAndAgainOnceTheyStop)
{
    // What the construction left is handed over, then nothing runs.
    EXPECT_TRUE (uitest::pumpUntil ([&] { return asleep(); }));

    prepare();
    play (200);
    EXPECT_TRUE (processor.isStatusHandOverAwake());
    EXPECT_TRUE (processor.getLfoSource().areBoundsRunning());

    // The blocks stop: once the fade has seen it, a preset load applies at once again.
    EXPECT_TRUE (uitest::pumpUntil ([&] { return asleep(); }));
    bool ran = false;
    processor.runBehindPresetFade ([&] { ran = true; });
    EXPECT_TRUE (ran);

    // A block after the pause wakes it at once.
    runBlocks (1);
    EXPECT_TRUE (processor.isStatusHandOverAwake());
}

TEST_F (IdleInstance, AChangeFromAnotherThreadIsHandedOverWhileNoAudioRuns)
{
    ASSERT_TRUE (uitest::pumpUntil ([&] { return asleep(); }));

    // "4. BYPASS" runs its setter on the message thread: from a host's own thread it waits
    // for the hand-over, which nothing but the change itself wakes now.
    std::thread host ([&] { param ("Byp").setValueNotifyingHost (1.0f); });
    host.join();
    EXPECT_TRUE (uitest::pumpUntil ([&] { return (bool) state.getValue ("Byp"); }));
    EXPECT_TRUE (uitest::pumpUntil ([&] { return asleep(); }));
}

TEST_F (IdleInstance, TheLfoBoundsFollowAWaveChangedWhileTheyRested)
{
    // The random wave's bounds, drawn last while audio ran, then a sine chosen with none
    // running: by the hand-over's first tick it plays between 0 and 1 again.
    ASSERT_TRUE (uitest::pumpUntil ([&] { return asleep(); }));
    set ("LFOModeWave", 3.0f);
    processor.getLfoSource().timerCallback();
    EXPECT_LT (processor.getLfoSource().getHigh(), 1.0f);
    set ("LFOModeWave", 0.0f);

    prepare();
    play (60);
    EXPECT_EQ (processor.getLfoSource().getLow(), 0.0f);
    EXPECT_EQ (processor.getLfoSource().getHigh(), 1.0f);
}

} // namespace idle_instance_test
