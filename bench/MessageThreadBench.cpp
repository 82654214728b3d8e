// How often JUCE's message thread in the real VST3 module wakes while one
// instance sits in a session that plays nothing: its voluntary and involuntary
// context switches over one second (Linux: /proc/self/task/*/status), the
// counters "wakeups/s" and "preempted/s". The time is not the point. Until a
// plug-in window gives the wrapper the host's run loop, that thread is the
// wrapper's own; every wake-up it makes also costs the audio thread on its core.
#include "ProcessThreads.h"
#include "Vst3Module.h"

#if JUCE_LINUX && defined (VANDREL_BENCH_VST3_MODULE)

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

namespace message_thread_bench
{

namespace
{
void messageThreadIdleWakeups (benchmark::State& state)
{
    // The module keeps its presets and settings below $XDG_DATA_HOME: a folder of this run.
    const bench::ScopedModuleDataFolder data;
    {
        const auto threadsBefore = bench::threadIds();
        const bench::Vst3Module loaded (VANDREL_BENCH_VST3_MODULE);

        // The component starts the message thread before it builds the plug-in,
        // so it is the first of the module's threads. Its name cannot tell it:
        // Linux keeps no thread name longer than 15 characters, and so none of
        // "JUCE Plugin Message Thread".
        int messageThread = -1;
        for (auto id : bench::threadIds())
            if (std::find (threadsBefore.begin(), threadsBefore.end(), id) == threadsBefore.end())
            {
                messageThread = id;
                break;
            }

        if (! loaded.isLoaded())
        {
            state.SkipWithError ("the VST3 module did not load");
        }
        else
        {
            // The plug-in's start-up work is over by then.
            std::this_thread::sleep_for (std::chrono::milliseconds (200));

            bench::ThreadCounts before, after;
            for (auto _ : state)
            {
                before = bench::countsOf (messageThread);
                std::this_thread::sleep_for (std::chrono::seconds (1));
                after = bench::countsOf (messageThread);
            }

            if (before.wakeUps < 0 || after.wakeUps < 0)
                state.SkipWithError ("no JUCE message thread in the module");
            state.counters["wakeups/s"] = (double) (after.wakeUps - before.wakeUps);
            state.counters["preempted/s"] = (double) (after.preemptions - before.preemptions);
            state.counters["busy%"] = 1.0e-7 * (double) (after.cpuNanoseconds - before.cpuNanoseconds);
        }
    }
}
} // namespace

BENCHMARK (messageThreadIdleWakeups)->Iterations (1)->Unit (benchmark::kMillisecond);

} // namespace message_thread_bench

#endif
