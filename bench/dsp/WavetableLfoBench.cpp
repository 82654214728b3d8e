#include "BenchUtil.h"
#include "kelo/dsp/LfoDrivers.h"
#include "kelo/dsp/SmoothedGain.h"
#include "kelo/dsp/TessolinLfo.h"
#include "kelo/dsp/TessolinLine.h"

namespace wavetable_lfo_bench
{

namespace
{
constexpr double audioSeconds = 10.0;
const int samplesPerIteration = (int) (bench::sampleRate * audioSeconds);
const int blocksPerIteration = samplesPerIteration / bench::blockSize;

// One table LFO read per sample, mono: a control source.
void tableLfo (benchmark::State& state)
{
    kelo::tessolin::LFO lfo ((float) bench::sampleRate);
    lfo.setWaveform ((int) state.range (0));
    lfo.setFrequency (0.7f);

    for (auto _ : state)
    {
        float sum = 0.0f;
        for (int i = 0; i < samplesPerIteration; ++i)
            sum += lfo.nextValue();
        benchmark::DoNotOptimize (sum);
    }

    bench::reportCoreFraction (state, audioSeconds);
}

// The Gate source as the processor runs it: one call per block, looping or one-shot.
void gateDriver (benchmark::State& state)
{
    float value = 0.0f;
    kelo::SyncedLfoDriver driver (&value);
    driver.setSampleRate ((float) bench::sampleRate);
    driver.setPendulum (true);
    driver.loop = state.range (0) != 0;
    driver.synced = true;
    driver.syncedRate = 2.0f;
    driver.running = true;

    for (auto _ : state)
    {
        for (int b = 0; b < blocksPerIteration; ++b)
        {
            driver.run ((unsigned) bench::blockSize);
            benchmark::DoNotOptimize (value);
        }
        driver.restart();
    }

    bench::reportCoreFraction (state, blocksPerIteration * bench::blockSize / bench::sampleRate);
}

// Stereo gain, either ramping in every block (worst case) or steady at a gain
// other than 1 (which would be skipped).
void smoothedGain (benchmark::State& state)
{
    juce::ScopedNoDenormals noDenormals;
    const auto ramping = state.range (0) != 0;
    kelo::SmoothedGain gain (500);
    gain.reset ((int) (bench::sampleRate * 0.025));
    gain.setTarget (0.5f, true);

    const auto source = bench::makeNoiseBuffer (2, bench::blockSize);
    juce::AudioBuffer<float> buffer (2, bench::blockSize);
    float target = 0.5f;

    for (auto _ : state)
    {
        for (int b = 0; b < blocksPerIteration; ++b)
        {
            // Fresh noise each block keeps the level from shrinking towards nothing.
            buffer.makeCopyOf (source, true);

            if (ramping)
            {
                target = target == 0.5f ? 0.55f : 0.5f;
                gain.setTarget (target);
            }

            gain.process (buffer);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
        }
    }

    bench::reportCoreFraction (state, blocksPerIteration * bench::blockSize / bench::sampleRate);
}

// The repeater's playback fade: one ramp step per sample, re-aimed each block.
void fadeLine (benchmark::State& state)
{
    kelo::tessolin::Line<float> line;

    for (auto _ : state)
    {
        float sum = 0.0f;
        for (int b = 0; b < blocksPerIteration; ++b)
        {
            line.rampTo (b % 2 == 0 ? 0.0f : 1.0f, 560.0f);
            for (int i = 0; i < bench::blockSize; ++i)
                sum += line.getNextValue();
        }
        benchmark::DoNotOptimize (sum);
    }

    bench::reportCoreFraction (state, blocksPerIteration * bench::blockSize / bench::sampleRate);
}
} // namespace

BENCHMARK (tableLfo)->Arg (1)->Arg (7)->Unit (benchmark::kMillisecond);
BENCHMARK (gateDriver)->Arg (1)->Arg (0)->Unit (benchmark::kMillisecond);
BENCHMARK (smoothedGain)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);
BENCHMARK (fadeLine)->Unit (benchmark::kMillisecond);

} // namespace wavetable_lfo_bench
