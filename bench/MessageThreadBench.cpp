// How often JUCE's message thread in the real VST3 module wakes while one
// instance sits in a session that plays nothing: its voluntary and involuntary
// context switches over one second (Linux: /proc/self/task/*/status), the
// counters "wakeups/s" and "preempted/s". The time is not the point. Until a
// plug-in window gives the wrapper the host's run loop, that thread is the
// wrapper's own; every wake-up it makes also costs the audio thread on its core.
#include "BenchUtil.h"

#if JUCE_LINUX && defined (VANDREL_BENCH_VST3_MODULE)

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <dlfcn.h>
#include <thread>
#include <unistd.h>
#include <vector>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wnon-virtual-dtor", "-Wshadow", "-Wextra-semi", "-Wzero-as-null-pointer-constant")
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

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

/** One component of the module, created and initialised as a host does on loading a session. */
class LoadedComponent
{
public:
    explicit LoadedComponent (const char* path)
    {
        using namespace Steinberg;

        library = dlopen (path, RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr)
            return;

        const auto entry = reinterpret_cast<bool (*) (void*)> (dlsym (library, "ModuleEntry"));
        const auto getFactory = reinterpret_cast<IPluginFactory* (PLUGIN_API*)()> (dlsym (library, "GetPluginFactory"));
        if (entry == nullptr || getFactory == nullptr || ! entry (library) || (factory = getFactory()) == nullptr)
            return;

        for (int32 i = 0; i < factory->countClasses() && component == nullptr; ++i)
        {
            PClassInfo info {};
            if (factory->getClassInfo (i, &info) == kResultOk && std::strcmp (info.category, kVstAudioEffectClass) == 0)
                factory->createInstance (info.cid, Vst::IComponent_iid, (void**) &component);
        }
        if (component != nullptr)
            component->initialize (nullptr);
    }

    ~LoadedComponent()
    {
        if (component != nullptr)
        {
            component->terminate();
            component->release();
        }
        if (factory != nullptr)
            factory->release();
        if (library != nullptr)
        {
            if (const auto exit = reinterpret_cast<bool (*)()> (dlsym (library, "ModuleExit")))
                exit();
            dlclose (library);
        }
    }

    bool isLoaded() const noexcept { return component != nullptr; }

private:
    void* library = nullptr;
    Steinberg::IPluginFactory* factory = nullptr;
    Steinberg::Vst::IComponent* component = nullptr;
};

void messageThreadIdleWakeups (benchmark::State& state)
{
    // The module keeps its presets and settings below $XDG_DATA_HOME: a folder of this run.
    const auto data = juce::File::createTempFile ("vandrel-bench-module");
    data.createDirectory();
    const auto* oldDataHome = std::getenv ("XDG_DATA_HOME");
    const juce::String previous (oldDataHome != nullptr ? oldDataHome : "");
    setenv ("XDG_DATA_HOME", data.getFullPathName().toRawUTF8(), 1);

    {
        const auto threadsBefore = threadIds();
        const LoadedComponent loaded (VANDREL_BENCH_VST3_MODULE);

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

    if (oldDataHome != nullptr)
        setenv ("XDG_DATA_HOME", previous.toRawUTF8(), 1);
    else
        unsetenv ("XDG_DATA_HOME");
    data.deleteRecursively();
}
} // namespace

BENCHMARK (messageThreadIdleWakeups)->Iterations (1)->Unit (benchmark::kMillisecond);

} // namespace message_thread_bench

#endif
