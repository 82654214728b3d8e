// What the processor's own frame costs a host, through the real VST3 module with an
// empty chain: its share of a core against Debian's ZamCompX2 run in the same process
// (rounds of the two interleaved, so a busy machine slows both alike), and the fixed
// cost of one block, what a host pays again for every split of a block. Each figure
// has its goal printed beside it.
#include "InterleavedRounds.h"
#include "Vst3Module.h"

#if JUCE_LINUX && defined (VANDREL_BENCH_VST3_MODULE)

#include <memory>
#include <vector>

#if defined (VANDREL_BENCH_LV2)
 #include "tools/Lv2Peer.h"
#endif

namespace frame_cost_bench
{

namespace
{
// Goals: the empty frame at most this share of ZamCompX2, the fixed cost at most this per block.
constexpr double frameGoal = 0.4;
constexpr double fixedGoalMicroseconds = 1.0;

/** The fixed cost of one block from the cost of 1-sample and 512-sample blocks: the
    intercept of the line through both. */
double fixedCost (double oneSample, double fullBlock)
{
    const auto perSample = (fullBlock - oneSample) / (bench::blockSize - 1);
    return oneSample - perSample;
}

/** The module, processing 512-sample blocks at 48 kHz; null, with the benchmark skipped, when it does not load. */
std::unique_ptr<bench::Vst3Module> activeModule (benchmark::State& state)
{
    auto module = std::make_unique<bench::Vst3Module> (VANDREL_BENCH_VST3_MODULE);
    if (module->isLoaded() && module->activate (bench::sampleRate, bench::blockSize))
        return module;

    state.SkipWithError ("the VST3 module did not load");
    return {};
}

/** The module's empty frame per 512-sample block, and its fixed cost per block from 1-sample
    blocks after a 512-sample prepare, as a host that splits its blocks calls it. */
void moduleFrameAndFixedCost (benchmark::State& state)
{
    const bench::ScopedModuleDataFolder data;
    const auto module = activeModule (state);
    if (module == nullptr)
        return;

    for (auto _ : state)
    {
        const auto t = bench::interleavedMedians ({ [&] { module->process (bench::blockSize); },
                                             [&] { module->process (1); } });
        state.counters["frame_core%"] = 100.0 * t[0] / (bench::blockSize / bench::sampleRate);
        state.counters["fixed_us"] = 1.0e6 * fixedCost (t[1], t[0]);
        state.counters["fixed_goal_us"] = fixedGoalMicroseconds;
    }
}

/** One block of the module after a 512-sample prepare, timed alone (for profilers); arg: samples. */
void moduleBlock (benchmark::State& state)
{
    const bench::ScopedModuleDataFolder data;
    const auto module = activeModule (state);
    if (module == nullptr)
        return;

    const auto n = (int) state.range (0);
    for (auto _ : state)
        module->process (n);

    bench::reportCoreFraction (state, n / bench::sampleRate);
}

#if defined (VANDREL_BENCH_LV2)
/** The module's empty frame against ZamCompX2, both at 48 kHz in 512-sample blocks, with
    ZamCompX2's own fixed cost for comparison. */
void moduleFrameAgainstZamCompX2 (benchmark::State& state)
{
    const bench::ScopedModuleDataFolder data;
    const auto module = activeModule (state);
    if (module == nullptr)
        return;

    Lv2Peer peer ("urn:zamaudio:ZamCompX2", bench::blockSize, (float) bench::sampleRate);
    if (! peer.error().empty())
    {
        state.SkipWithError ("ZamCompX2 did not load (apt-get install zam-plugins)");
        return;
    }

    for (auto _ : state)
    {
        const auto t = bench::interleavedMedians ({ [&] { module->process (bench::blockSize); },
                                             [&] { peer.run ((uint32_t) bench::blockSize); },
                                             [&] { peer.run (1); } });
        const auto blockSeconds = bench::blockSize / bench::sampleRate;
        state.counters["frame_core%"] = 100.0 * t[0] / blockSeconds;
        state.counters["peer_core%"] = 100.0 * t[1] / blockSeconds;
        state.counters["frame/peer"] = t[0] / t[1];
        state.counters["frame/peer_goal"] = frameGoal;
        state.counters["peer_fixed_us"] = 1.0e6 * fixedCost (t[2], t[1]);
    }
}

BENCHMARK (moduleFrameAgainstZamCompX2)->Iterations (1)->Unit (benchmark::kMillisecond);
#endif
} // namespace

BENCHMARK (moduleFrameAndFixedCost)->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK (moduleBlock)->ArgName ("samples")->Arg (1)->Arg (512);

} // namespace frame_cost_bench

#endif
