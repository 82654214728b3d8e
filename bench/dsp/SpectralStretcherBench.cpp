/*
 * Times the stretcher on one stereo block per iteration. Input and output have equal length, so
 * the cases differ only in pitch factor.
 */
#include "BenchUtil.h"
#include "kelo/dsp/SpectralStretcher.h"

namespace spectral_stretcher_bench
{

namespace
{
void spectralStretcher (benchmark::State& state)
{
    kelo::SpectralStretcher stretcher;
    // At 48 kHz these are 9600 and 1920 samples, a ratio of 5 to 1.
    stretcher.prepare (2, (int) (bench::sampleRate * 0.2), (int) (bench::sampleRate * 0.04));
    // An argument of 150 gives a factor of 1.5.
    stretcher.setPitchFactor ((float) state.range (0) / 100.0f);
    auto input = bench::makeNoiseBuffer (2, bench::blockSize);
    juce::AudioBuffer<float> output (2, bench::blockSize);

    for (auto _ : state)
    {
        stretcher.process (input.getArrayOfReadPointers(), bench::blockSize, output.getArrayOfWritePointers(), bench::blockSize);
        benchmark::DoNotOptimize (output.getReadPointer (0));
    }

    bench::reportCoreFraction (state, bench::blockSize / bench::sampleRate);
}
} // namespace

// Pitch factor in percent: 100 skips the peak search, 150 runs it every frame.
BENCHMARK (spectralStretcher)->Arg (100)->Arg (150);

} // namespace spectral_stretcher_bench
