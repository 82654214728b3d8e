// The resident memory one plug-in instance adds once prepared, per sample rate
// (Linux: /proc/self/statm). Reported as the counter "MB"; the time is not the point.
#include "BenchUtil.h"
#include "Source/PluginProcessor.h"

#if JUCE_LINUX
 #include <unistd.h>

namespace memory_bench
{

namespace
{
double residentMegabytes()
{
    long pages = 0, resident = 0;
    if (auto* f = std::fopen ("/proc/self/statm", "r"))
    {
        if (std::fscanf (f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose (f);
    }
    return (double) resident * (double) sysconf (_SC_PAGESIZE) / (1024.0 * 1024.0);
}

/** Instances stay alive, so that freed memory is not reused by the next one and
    hides its growth; the first one, made before any measurement, absorbs what the
    process sets up once (tables, plans, JUCE's singletons). */
std::vector<std::unique_ptr<Vandrel>>& liveInstances()
{
    static std::vector<std::unique_ptr<Vandrel>> instances;
    return instances;
}

std::unique_ptr<Vandrel> preparedInstance (double rate)
{
    auto processor = std::make_unique<Vandrel>();
    processor->setPlayConfigDetails (2, 2, rate, bench::blockSize);
    processor->prepareToPlay (rate, bench::blockSize);

    // A few blocks with every effect chained once, so that lazily touched pages count.
    auto buffer = bench::makeNoiseBuffer (4, bench::blockSize);
    juce::MidiBuffer midi;
    for (const auto* chain : { "[0,1,2,3,4,5,6]", "[7,8,9,10,11,12,13]", "[14,15,16,17,18,19,20]", "[21,22,23,24,25,26,27]" })
    {
        processor->getCustomState().setValue ("Proc", juce::JSON::parse (chain));
        for (int i = 0; i < 200; ++i)
            processor->processBlock (buffer, midi);
    }
    return processor;
}

void instanceResidentMemory (benchmark::State& state)
{
    const auto rate = (double) state.range (0);
    if (liveInstances().empty())
        liveInstances().push_back (preparedInstance (48000.0));

    double added = 0.0;
    for (auto _ : state)
    {
        const auto before = residentMegabytes();
        liveInstances().push_back (preparedInstance (rate));
        added = residentMegabytes() - before;
    }

    state.counters["MB"] = added;
}
} // namespace

BENCHMARK (instanceResidentMemory)->Arg (44100)->Arg (48000)->Arg (96000)->Arg (192000)->Iterations (1)->Unit (benchmark::kMillisecond);

} // namespace memory_bench

#endif
