// The VST3 module's instance rests between blocks once they stop, and still hands over
// what the host changes: automation in the first block after a pause, and a change
// through the controller on the host's own thread while no audio runs at all. "5. RANDOM"
// shows it: its setter runs on the plug-in's message thread and refills the chain.
#include "HostTestSupport.h"

#if JUCE_LINUX

#include "BareVst3Host.h"
#include "StateEditing.h"
#include "support/Eventually.h"
#include <thread>

namespace idle_hand_over_test
{

using namespace host_test;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

/** The chain ("Proc") of the component's saved state. */
juce::String savedChain (BareVst3Host& host)
{
    return customValue (host.getState(), "Proc");
}

/** Polls until the saved chain differs from before, running between after each poll
    (a loaded machine runs the plug-in's message thread late). */
bool chainChangesFrom (BareVst3Host& host, const juce::String& before, const std::function<void()>& between)
{
    return testwait::eventually ([&] { return savedChain (host) != before; }, [&]
    {
        between();
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    });
}

/** Waits until the plug-in has seen its blocks stop and let its hand-over rest: no timer
    runs in the process. */
bool restsOnceIdle() { return testwait::eventually ([] { return noTimerRuns(); }); }
} // namespace

TEST (Vst3IdleInstance, HandsOverAfterAPauseAndWithNoAudioRunning)
{
    if (modulePaths().vst3.isEmpty())
        FAIL() << "no VST3 module given (--vst3=BUNDLE)";

    BareVst3Host host (juce::File (modulePaths().vst3));
    ASSERT_TRUE (host.getError().isEmpty()) << host.getError();
    ASSERT_TRUE (host.activate (sampleRate, blockSize));
    const auto* random = host.findParameter ("5. RANDOM");
    ASSERT_NE (random, nullptr);
    const auto block = [&] (std::vector<BareChange> changes = {}, bool playing = true)
    {
        EXPECT_TRUE (host.process (changes, playing, [] (const BareChange&) {}));
    };

    for (int i = 0; i < 40; ++i)
        block();

    // Automation in the first block after the blocks stopped for a while.
    ASSERT_TRUE (restsOnceIdle()) << "a timer still runs";
    auto before = savedChain (host);
    ASSERT_FALSE (before.isEmpty());
    block ({ { random->id, 1.0 } });
    EXPECT_TRUE (chainChangesFrom (host, before, [&] { block(); }));
    // The transport stops, then the blocks: JUCE's controller sets the plug-in's values
    // itself only while the transport stands.
    block ({ { random->id, 0.0 } }, false);

    // The controller on the host's thread, no block at all.
    ASSERT_TRUE (restsOnceIdle()) << "a timer still runs";
    before = savedChain (host);
    host.setParamNormalized (random->id, 1.0);
    EXPECT_TRUE (chainChangesFrom (host, before, [] {}));
}

} // namespace idle_hand_over_test

#endif
