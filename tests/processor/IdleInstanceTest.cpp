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

    /** Blocks, the message loop running between them as a host's does, until the
        condition holds; false once the bound is up. */
    bool playUntil (const std::function<bool()>& condition)
    {
        return testwait::eventually (condition, [this]
        {
            runBlocks (1);
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        });
    }
};
} // namespace

TEST_F (IdleInstance, SleepsUntilBlocksComeAndAgainOnceTheyStop)
{
    // What the construction left is handed over, then nothing runs.
    EXPECT_TRUE (uitest::pumpUntil ([&] { return asleep(); }));

    prepare();
    EXPECT_TRUE (playUntil ([&] { return processor.isStatusHandOverAwake() && processor.getLfoSource().areBoundsRunning(); }));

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
    // running: once blocks have started them again it plays between 0 and 1.
    ASSERT_TRUE (uitest::pumpUntil ([&] { return asleep(); }));
    set ("LFOModeWave", 3.0f);
    processor.getLfoSource().timerCallback();
    EXPECT_LT (processor.getLfoSource().getHigh(), 1.0f);
    set ("LFOModeWave", 0.0f);

    prepare();
    ASSERT_TRUE (playUntil ([&] { return processor.getLfoSource().areBoundsRunning(); }));
    EXPECT_EQ (processor.getLfoSource().getLow(), 0.0f);
    EXPECT_EQ (processor.getLfoSource().getHigh(), 1.0f);
}

} // namespace idle_instance_test
