// How often JUCE's message thread in the real VST3 module wakes while one
// instance sits in a session that plays nothing: its voluntary and involuntary
// context switches over one second (Linux: /proc/self/task/*/status), the
// counters "wakeups/s" and "preempted/s". The time is not the point. Until a
// plug-in window gives the wrapper the host's run loop, that thread is the
// wrapper's own; every wake-up it makes also costs the audio thread on its core.
#include "Vst3Module.h"

#if JUCE_LINUX && defined (VANDREL_BENCH_VST3_MODULE)

#include <algorithm>
#include <chrono>
#include <thread>
#include <unistd.h>
#include <vector>

namespace message_thread_bench
{

namespace
{
struct Switches
{
    long long voluntary = -1, involuntary = -1;
    long long cpuTicks = -1; // user and system time, in clock ticks
};

/** The ids of this process's threads, in the order they were created. */
std::vector<int> threadIds()
{
    std::vector<int> ids;
    for (const auto& task : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
        ids.push_back (task.getFileName().getIntValue());
    std::sort (ids.begin(), ids.end());
    return ids;
}

/** The context switches of one thread of this process; -1 when it is gone. */
Switches switchesOf (int threadId)
{
    Switches s;
    const auto task = juce::File ("/proc/self/task/" + juce::String (threadId));
    // The fields after the name in parentheses: utime and stime are the 12th and 13th.
    const auto stat = juce::StringArray::fromTokens (task.getChildFile ("stat").loadFileAsString().fromLastOccurrenceOf (")", false, false), true);
    if (stat.size() > 13)
        s.cpuTicks = stat[12].getLargeIntValue() + stat[13].getLargeIntValue();

    const auto status = task.getChildFile ("status").loadFileAsString();
    for (const auto& line : juce::StringArray::fromLines (status))
    {
        if (line.startsWith ("voluntary_ctxt_switches:"))
            s.voluntary = line.fromFirstOccurrenceOf (":", false, false).trim().getLargeIntValue();
        else if (line.startsWith ("nonvoluntary_ctxt_switches:"))
            s.involuntary = line.fromFirstOccurrenceOf (":", false, false).trim().getLargeIntValue();
    }
    return s;
}

void messageThreadIdleWakeups (benchmark::State& state)
{
    // The module keeps its presets and settings below $XDG_DATA_HOME: a folder of this run.
    const bench::ScopedModuleDataFolder data;
    {
        const auto threadsBefore = threadIds();
        const bench::Vst3Module loaded (VANDREL_BENCH_VST3_MODULE);

        // The component starts the message thread before it builds the plug-in,
        // so it is the first of the module's threads. Its name cannot tell it:
        // Linux keeps no thread name longer than 15 characters, and so none of
        // "JUCE Plugin Message Thread".
        int messageThread = -1;
        for (auto id : threadIds())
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

            Switches before, after;
            for (auto _ : state)
            {
                before = switchesOf (messageThread);
                std::this_thread::sleep_for (std::chrono::seconds (1));
                after = switchesOf (messageThread);
            }

            if (before.voluntary < 0 || after.voluntary < 0)
                state.SkipWithError ("no JUCE message thread in the module");
            state.counters["wakeups/s"] = (double) (after.voluntary - before.voluntary);
            state.counters["preempted/s"] = (double) (after.involuntary - before.involuntary);
            state.counters["busy%"] = 100.0 * (double) (after.cpuTicks - before.cpuTicks) / (double) sysconf (_SC_CLK_TCK);
        }
    }
}
} // namespace

BENCHMARK (messageThreadIdleWakeups)->Iterations (1)->Unit (benchmark::kMillisecond);

} // namespace message_thread_bench

#endif
