// Instances of the loaded modules start no thread of their own: a host with many of them
// runs as many threads as with one (the module's own message thread, if any, is shared).
#include "Vst2Plugin.h"
#include "Vst3Plugin.h"
#include "support/Eventually.h"
#include <thread>

namespace instance_threads_test
{

using namespace host_test;

#if JUCE_LINUX
namespace
{
int threadsOfThisProcess()
{
    return juce::File ("/proc/self/task").getNumberOfChildFiles (juce::File::findDirectories);
}

int threadsNamed (const juce::String& name)
{
    int n = 0;
    for (const auto& task : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
        n += task.getChildFile ("comm").loadFileAsString().trim() == name ? 1 : 0;
    return n;
}

/** The thread count once the module has started its threads and rests: its message
    thread starts JUCE's timer thread a moment after the first instance, and the
    instances' timers stop once they have nothing to do. */
int settledThreadCount (int timerThreadsWithoutTheModule)
{
    EXPECT_TRUE (testwait::eventually ([&] { return threadsNamed ("JUCE Timer") > timerThreadsWithoutTheModule && noTimerRuns(); }))
        << "the module's timer thread never started, or a timer still runs";
    return threadsOfThisProcess();
}

/** Threads that four more instances add to a process that has one (made by add). */
int threadsAddedByFourMore (const std::function<void()>& add)
{
    const auto timerThreads = threadsNamed ("JUCE Timer");
    add();
    const auto withOne = settledThreadCount (timerThreads);
    for (int i = 0; i < 4; ++i)
        add();
    return settledThreadCount (timerThreads) - withOne;
}
} // namespace

TEST_F (Vst3Module, InstancesStartNoThreadOfTheirOwn)
{
    std::vector<std::unique_ptr<juce::AudioPluginInstance>> instances;
    EXPECT_EQ (threadsAddedByFourMore ([&]
    {
        instances.push_back (createInstance());
        if (instances.back() != nullptr)
            instances.back()->prepareToPlay (48000.0, 512);
    }), 0);
    EXPECT_EQ (std::count (instances.begin(), instances.end(), nullptr), 0);
}

TEST_F (Vst2Module, InstancesStartNoThreadOfTheirOwn)
{
    std::vector<std::unique_ptr<Vst2Effect>> effects;
    EXPECT_EQ (threadsAddedByFourMore ([&]
    {
        effects.push_back (createEffect());
        if (effects.back() != nullptr)
            effects.back()->prepare (48000.0, 512);
    }), 0);
    EXPECT_EQ (std::count (effects.begin(), effects.end(), nullptr), 0);
}
#endif

} // namespace instance_threads_test
