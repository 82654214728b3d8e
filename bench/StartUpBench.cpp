// Start-up of one instance as a host makes it: the constructor, then the prepare, and the
// first of them with the goal beside it. Each round's instance goes outside the timing.
#include "BenchUtil.h"
#include "Source/PluginProcessor.h"

#include <chrono>

namespace start_up_bench
{

namespace
{
/** arg: 1 when the host's prepareToPlay at 48 kHz counts too. */
void instanceCreate (benchmark::State& state)
{
    const auto withPrepare = state.range (0) != 0;
    // The process's one-time work (JUCE's singletons, shared tables) goes to a first
    // instance, and a few more grow the heap to what a host that holds some has.
    Vandrel first;
    for (int i = 0; i < 5; ++i)
        Vandrel();

    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        auto processor = std::make_unique<Vandrel>();
        if (withPrepare)
        {
            processor->setPlayConfigDetails (2, 2, bench::sampleRate, bench::blockSize);
            processor->prepareToPlay (bench::sampleRate, bench::blockSize);
        }
        state.SetIterationTime (std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count());
        processor.reset();
    }

    if (! withPrepare)
        state.counters["goalMs"] = 10.0;
}
} // namespace

BENCHMARK (instanceCreate)->ArgName ("prepared")->Arg (0)->Arg (1)->UseManualTime()->Iterations (40)->Unit (benchmark::kMillisecond);

} // namespace start_up_bench
