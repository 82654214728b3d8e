// What idle instances of the real VST3 module cost a host between blocks: N instances
// (component and edit controller, connected, as a host makes them) in a session that
// plays nothing and shows no editor, their wake-ups and CPU time a second summed over
// every thread the module runs (Linux: /proc/self/task/*/status and schedstat), the
// host's own threads left out. "loaded": made and never activated; "stopped": activated,
// half a second of blocks processed, then no more blocks, as a host whose engine stops.
// Goal, for 16 instances together: under 50 wake-ups and 1 ms of CPU a second.
#include "ProcessThreads.h"
#include "Vst3Module.h"

#if JUCE_LINUX && defined (VANDREL_BENCH_VST3_MODULE)

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace idle_instances_bench
{

namespace
{
constexpr double wakeUpGoal = 50.0, cpuGoalMilliseconds = 1.0;
constexpr double measuredSeconds = 4.0;

/** The counts of this process's threads not in `host`, summed; a thread that has ended counts no more. */
bench::ThreadCounts moduleThreadCounts (const std::vector<int>& host)
{
    bench::ThreadCounts sum { 0, 0, 0 };
    for (auto id : bench::threadIds())
    {
        if (std::binary_search (host.begin(), host.end(), id))
            continue;

        const auto counts = bench::countsOf (id);
        if (counts.wakeUps < 0 || counts.cpuNanoseconds < 0)
            continue;
        sum.wakeUps += counts.wakeUps;
        sum.preemptions += counts.preemptions;
        sum.cpuNanoseconds += counts.cpuNanoseconds;
    }
    return sum;
}

enum class Idle
{
    loaded,
    stopped
};

void idleInstances (benchmark::State& state, Idle idle)
{
    const auto numInstances = (int) state.range (0);
    const bench::ScopedModuleDataFolder data;
    const auto host = bench::threadIds();

    std::vector<std::unique_ptr<bench::Vst3Module>> instances;
    for (int i = 0; i < numInstances; ++i)
    {
        instances.push_back (std::make_unique<bench::Vst3Module> (VANDREL_BENCH_VST3_MODULE, bench::Vst3Module::Parts::componentAndController));
        if (! instances.back()->isLoaded()
            || (idle == Idle::stopped && ! instances.back()->activate (bench::sampleRate, bench::blockSize)))
        {
            state.SkipWithError ("the VST3 module did not load");
            return;
        }
    }

    if (idle == Idle::stopped)
        for (int b = 0; b < (int) bench::sampleRate / 2 / bench::blockSize; ++b)
            for (auto& instance : instances)
                instance->process (bench::blockSize);

    // Whatever the start or the last blocks set going has a second to wind down.
    std::this_thread::sleep_for (std::chrono::seconds (1));

    for (auto _ : state)
    {
        const auto before = moduleThreadCounts (host);
        std::this_thread::sleep_for (std::chrono::duration<double> (measuredSeconds));
        const auto after = moduleThreadCounts (host);

        state.counters["wakeups/s"] = (double) (after.wakeUps - before.wakeUps) / measuredSeconds;
        state.counters["preempted/s"] = (double) (after.preemptions - before.preemptions) / measuredSeconds;
        state.counters["cpu_ms/s"] = 1.0e-6 * (double) (after.cpuNanoseconds - before.cpuNanoseconds) / measuredSeconds;
        state.counters["goal_wakeups/s"] = wakeUpGoal;
        state.counters["goal_cpu_ms/s"] = cpuGoalMilliseconds;
    }
}
} // namespace

BENCHMARK_CAPTURE (idleInstances, loaded, Idle::loaded)->Arg (1)->Arg (16)->Iterations (1)->Unit (benchmark::kSecond);
BENCHMARK_CAPTURE (idleInstances, stopped, Idle::stopped)->Arg (1)->Arg (16)->Iterations (1)->Unit (benchmark::kSecond);

} // namespace idle_instances_bench

#endif
