/*
 * Times the repeater on one stereo block of noise per iteration, processed in place, with the loop
 * state carried from one iteration to the next.
 */
#include "BenchUtil.h"
#include "kelo/dsp/Repeater.h"

namespace repeater_bench
{

namespace
{
void repeaterEngine (benchmark::State& state)
{
    kelo::Repeater repeater;
    repeater.prepare (bench::sampleRate, bench::blockSize);
    // Given in samples: 0.25 s at 48 kHz is 12000.
    repeater.pendingLoopLength = (float) (0.25 * bench::sampleRate);
    repeater.fadeFraction = 0.125;
    auto buffer = bench::makeNoiseBuffer (2, bench::blockSize);

    for (auto _ : state)
    {
        repeater.process (buffer);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    bench::reportCoreFraction (state, bench::blockSize / bench::sampleRate);
}
} // namespace

// A quarter-second loop, as a 1/8 note at 120 BPM.
BENCHMARK (repeaterEngine);

} // namespace repeater_bench
