// Instances of the loaded modules start no thread of their own: a host with many of them
// runs as many threads as with one (the module's own message thread, if any, is shared).
#include "Vst2Plugin.h"
#include "Vst3Plugin.h"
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

/** The thread count once it has held for 100 ms (at most 5 s): a thread that the
    module's message thread starts a moment after the first instance is counted with
    it, on a loaded machine too. */
int settledThreadCount()
{
    auto last = threadsOfThisProcess();
    for (int held = 0, waited = 0; held < 10 && waited < 500; ++waited)
    {
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
        const auto now = threadsOfThisProcess();
        held = now == last ? held + 1 : 0;
        last = now;
    }
    return last;
}

/** Threads that four more instances add to a process that has one (made by add). */
int threadsAddedByFourMore (const std::function<void()>& add)
{
    add();
    const auto withOne = settledThreadCount();
    for (int i = 0; i < 4; ++i)
        add();
    return settledThreadCount() - withOne;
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
