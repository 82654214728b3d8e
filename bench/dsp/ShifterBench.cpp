#include "BenchUtil.h"
#include "kelo/dsp/Shifter.h"

namespace shifter_bench
{

namespace
{
void shifterEngine (benchmark::State& state)
{
    kelo::Shifter shifter;
    shifter.prepare ({ bench::sampleRate, (juce::uint32) bench::blockSize, 2 });
    shifter.setWindowLength (0.09f);
    shifter.mix = 1.0f;
    shifter.setPitch ((float) state.range (0));
    shifter.setLfoDepth (state.range (1) != 0 ? 2.0f : 0.0f);
    shifter.setLfoRate (5.0f);
    auto buffer = bench::makeNoiseBuffer (2, bench::blockSize);

    for (auto _ : state)
    {
        shifter.process (buffer.getArrayOfWritePointers(), bench::blockSize);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    bench::reportCoreFraction (state, bench::blockSize / bench::sampleRate);
}
} // namespace

// Pitch in semitones and vibrato on or off; +24 wraps the taps most often, so it searches most.
BENCHMARK (shifterEngine)->Args ({ 7, 0 })->Args ({ 24, 1 })->Args ({ -12, 1 });

} // namespace shifter_bench
