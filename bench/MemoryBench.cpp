// The memory one plug-in instance adds, per sample rate (Linux: resident pages from
// /proc/self/statm, heap from glibc's allocator), with the goal beside it, and what each
// effect holds: always, and while it is chained. The time is not the point.
#include "BenchUtil.h"
#include "Source/PluginProcessor.h"
#include "Source/ProcessorId.h"
#include "Source/main/VProcessor.h"

#if JUCE_LINUX
 #include <malloc.h>
 #include <unistd.h>

namespace memory_bench
{

namespace
{
constexpr double mebibyte = 1024.0 * 1024.0;

double residentMebibytes()
{
    long pages = 0, resident = 0;
    if (auto* f = std::fopen ("/proc/self/statm", "r"))
    {
        if (std::fscanf (f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose (f);
    }
    return (double) resident * (double) sysconf (_SC_PAGESIZE) / mebibyte;
}

double heapMebibytes()
{
    const auto info = mallinfo2();
    return (double) (info.uordblks + info.hblkhd) / mebibyte;
}

/** Everything measured stays alive, so that freed memory is not reused by the next
    measurement and hides its growth; the first instance, made before any measurement,
    absorbs what the process sets up once (tables, plans, JUCE's singletons). */
std::vector<std::unique_ptr<Vandrel>>& liveInstances()
{
    static std::vector<std::unique_ptr<Vandrel>> instances;
    return instances;
}

// Reverb, Retro Reverb, Pitch+, OTT, Pitch, Analog Chorus, Warp: the seven heaviest.
const char* const heavyChain = "[14, 18, 21, 10, 12, 25, 20]";

/** A prepared instance with the chain, after two seconds of noise (so that pages touched
    lazily count) and the message thread's pass that frees what left the chain. */
std::unique_ptr<Vandrel> runningInstance (double rate, const char* chain)
{
    auto processor = std::make_unique<Vandrel>();
    processor->setPlayConfigDetails (2, 2, rate, bench::blockSize);
    processor->prepareToPlay (rate, bench::blockSize);
    processor->getCustomState().setValue ("Proc", juce::JSON::parse (chain));

    auto buffer = bench::makeNoiseBuffer (4, bench::blockSize);
    juce::MidiBuffer midi;
    for (int i = 0; i < (int) (2.0 * rate) / bench::blockSize; ++i)
        processor->processBlock (buffer, midi);
    processor->publishStatus();
    return processor;
}

/** args: chain (0 empty, 1 the seven heaviest), sample rate. */
void instanceMemory (benchmark::State& state)
{
    const auto heavy = state.range (0) != 0;
    const auto rate = (double) state.range (1);
    if (liveInstances().empty())
        liveInstances().push_back (runningInstance (48000.0, heavyChain));

    double resident = 0.0, heap = 0.0;
    for (auto _ : state)
    {
        const auto residentBefore = residentMebibytes();
        const auto heapBefore = heapMebibytes();
        liveInstances().push_back (runningInstance (rate, heavy ? heavyChain : "[]"));
        resident = residentMebibytes() - residentBefore;
        heap = heapMebibytes() - heapBefore;
    }

    state.counters["MiB"] = resident;
    state.counters["heapMiB"] = heap;
    if (rate == 48000.0)
        state.counters["goalMiB"] = heavy ? 24.0 : 8.0;
}

/** args: effect id, sample rate. "MiB": the heap the effect holds once made and prepared,
    chained or not; "chainedMiB": what it holds besides while it is chained. */
void effectMemory (benchmark::State& state)
{
    const auto id = (int) state.range (0);
    const auto rate = (double) state.range (1);
    static std::vector<std::unique_ptr<VProcessor>> live;

    double always = 0.0, chained = 0.0;
    for (auto _ : state)
    {
        const auto before = heapMebibytes();
        auto effect = createProcessor (id);
        effect->releaseChainBuffers();
        effect->prepareProcessor (rate, bench::blockSize, 2);
        const auto prepared = heapMebibytes();
        effect->acquireChainBuffers();
        chained = heapMebibytes() - prepared;
        always = prepared - before;
        live.push_back (std::move (effect));
    }

    state.counters["MiB"] = always;
    state.counters["chainedMiB"] = chained;
}

const bool registered = []
{
    for (int chain : { 0, 1 })
        for (int rate : { 44100, 48000, 96000, 192000 })
            benchmark::RegisterBenchmark ((juce::String ("instanceMemory/") + (chain != 0 ? "heavy/" : "empty/") + juce::String (rate)).toRawUTF8(),
                                          instanceMemory)
                ->Args ({ chain, rate })->Iterations (1)->Unit (benchmark::kMillisecond);

    for (int id = 0; id < NumProcessorIds; ++id)
        for (int rate : { 44100, 48000, 96000, 192000 })
            benchmark::RegisterBenchmark (("effectMemory/" + getShortCode (id) + "/" + juce::String (rate)).toRawUTF8(), effectMemory)
                ->Args ({ id, rate })->Iterations (1)->Unit (benchmark::kMillisecond);
    return true;
}();
} // namespace

} // namespace memory_bench

#endif
