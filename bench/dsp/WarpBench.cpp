#include "BenchUtil.h"
#include "kelo/dsp/Warp.h"

namespace warp_bench
{

namespace
{
void warpEngine (benchmark::State& state)
{
    kelo::Warp warp;
    warp.prepare (bench::sampleRate);
    warp.speed = (double) state.range (0) / 100.0;
    auto buffer = bench::makeNoiseBuffer (2, bench::blockSize);

    for (auto _ : state)
    {
        warp.process (buffer.getArrayOfWritePointers(), bench::blockSize, false);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    bench::reportCoreFraction (state, bench::blockSize / bench::sampleRate);
}
} // namespace

// Speed in percent: slowed down, and faster than real time with catch-ups.
BENCHMARK (warpEngine)->Arg (50)->Arg (170);

} // namespace warp_bench
