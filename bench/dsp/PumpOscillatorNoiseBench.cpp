/*
 * Times a processor and two signal sources on a single stereo block per iteration, so the results
 * are set against the length of one block. The objects are built once before the timed loop and
 * keep their phase or random state between iterations. The oscillator and noise benchmarks
 * overwrite their buffer completely each time, so its initial content does not matter.
 */
#include "BenchUtil.h"
#include "kelo/dsp/NoiseGenerator.h"
#include "kelo/dsp/PolyBlepOscillator.h"
#include "kelo/dsp/Pump.h"

namespace pump_oscillator_noise_bench
{

namespace
{
// Length of one block in seconds: 512 samples at 48 kHz would be about 0.0107.
constexpr double blockSeconds = bench::blockSize / bench::sampleRate;

// The pump on a stereo block, tempo-synced, with every ramp settled.
void pumpStereo (benchmark::State& state)
{
    kelo::Pump pump;
    pump.setSampleRate (bench::sampleRate);
    pump.syncToTempo (128.0, 1.0, 0.0);
    pump.setShape (0.3);
    pump.morphRamp.setTargetValue (0.5f);
    pump.reset();

    auto buffer = bench::makeNoiseBuffer (2, bench::blockSize);

    for (auto _ : state)
    {
        pump.process (buffer);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    bench::reportCoreFraction (state, blockSeconds);
}

// One oscillator per channel of a stereo block; range(0) is the waveform.
void oscillatorStereo (benchmark::State& state)
{
    // The 1.3 Hz difference makes the two phases drift apart, so the channels do not reach their
    // waveform edges in step.
    kelo::PolyBlepOscillator left (bench::sampleRate, 220.0), right (bench::sampleRate, 221.3);
    left.setWaveform ((int) state.range (0));
    right.setWaveform ((int) state.range (0));

    juce::AudioBuffer<float> buffer (2, bench::blockSize);

    for (auto _ : state)
    {
        auto* l = buffer.getWritePointer (0);
        auto* r = buffer.getWritePointer (1);
        for (int i = 0; i < bench::blockSize; ++i)
        {
            l[i] = (float) left.nextSample();
            r[i] = (float) right.nextSample();
        }
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    bench::reportCoreFraction (state, blockSeconds);
}

// One noise value per sample into both channels of a stereo block; range(0):
// 0 white, 1 pink, 2 brown.
void noiseStereo (benchmark::State& state)
{
    kelo::NoiseGenerator noise;
    // A fixed seed starts each run from the same random state.
    noise.setSeed (1);
    const auto colour = state.range (0);

    juce::AudioBuffer<float> buffer (2, bench::blockSize);

    for (auto _ : state)
    {
        auto* l = buffer.getWritePointer (0);
        auto* r = buffer.getWritePointer (1);
        for (int i = 0; i < bench::blockSize; ++i)
        {
            // The colour is tested per sample, inside the timed loop. One value is drawn per frame
            // and written to both channels, so the cost is that of a single generator.
            const auto v = colour == 0 ? noise.white (0.5f) : (colour == 1 ? noise.pink() : noise.brown());
            l[i] = v;
            r[i] = v;
        }
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    bench::reportCoreFraction (state, blockSeconds);
}
} // namespace

BENCHMARK (pumpStereo);
BENCHMARK (oscillatorStereo)
    ->ArgName ("waveform")
    ->Arg (kelo::PolyBlepOscillator::sine)
    ->Arg (kelo::PolyBlepOscillator::triangle)
    ->Arg (kelo::PolyBlepOscillator::square)
    ->Arg (kelo::PolyBlepOscillator::sawtooth)
    ->Arg (kelo::PolyBlepOscillator::variableTrapezoid);
// DenseRange includes both ends, so this registers colours 0, 1 and 2.
BENCHMARK (noiseStereo)->ArgName ("colour")->DenseRange (0, 2);

} // namespace pump_oscillator_noise_bench
