#pragma once

// What the threads of this process have done so far, as Linux counts it: their context
// switches (/proc/self/task/ID/status) and time on a CPU (schedstat, in nanoseconds).
#include <JuceHeader.h>

#if JUCE_LINUX

#include <algorithm>
#include <vector>

namespace bench
{

struct ThreadCounts
{
    long long wakeUps = -1, preemptions = -1; // voluntary and involuntary context switches
    long long cpuNanoseconds = -1;
};

/** The ids of this process's threads, in the order they were created. */
inline std::vector<int> threadIds()
{
    std::vector<int> ids;
    for (const auto& task : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
        ids.push_back (task.getFileName().getIntValue());
    std::sort (ids.begin(), ids.end());
    return ids;
}

/** One thread's counts so far; -1 each when it has gone. */
inline ThreadCounts countsOf (int threadId)
{
    ThreadCounts counts;
    const auto task = juce::File ("/proc/self/task/" + juce::String (threadId));
    for (const auto& line : juce::StringArray::fromLines (task.getChildFile ("status").loadFileAsString()))
    {
        if (line.startsWith ("voluntary_ctxt_switches:"))
            counts.wakeUps = line.fromFirstOccurrenceOf (":", false, false).trim().getLargeIntValue();
        else if (line.startsWith ("nonvoluntary_ctxt_switches:"))
            counts.preemptions = line.fromFirstOccurrenceOf (":", false, false).trim().getLargeIntValue();
    }
    // The first field: nanoseconds on a CPU.
    const auto schedstat = task.getChildFile ("schedstat").loadFileAsString();
    if (schedstat.isNotEmpty())
        counts.cpuNanoseconds = schedstat.upToFirstOccurrenceOf (" ", false, false).getLargeIntValue();
    return counts;
}

} // namespace bench

#endif
