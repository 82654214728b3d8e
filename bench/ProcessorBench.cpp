#include "BenchUtil.h"
#include "Source/PluginProcessor.h"
#include "kelo/Platform.h"
#include "kelo/dsp/NonFiniteSamples.h"

namespace processor_bench
{

namespace
{
/** The processor's own frame with no effect chained; args: sample rate, block size. */
void processorBlock (benchmark::State& state)
{
    const auto rate = (double) state.range (0);
    const auto block = (int) state.range (1);

    Vandrel processor;
    processor.setPlayConfigDetails (2, 2, rate, block);
    processor.prepareToPlay (rate, block);

    auto buffer = bench::makeNoiseBuffer (4, block);
    juce::MidiBuffer midi;

    for (auto _ : state)
    {
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    bench::reportCoreFraction (state, block / rate);
}
/** The processor's own frame in blocks shorter than the prepared 512 samples, as a host that
    splits its blocks for sample-accurate automation calls it; arg: block size. What stays of the
    time at one sample is the fixed cost of a block (the goal: at most 1 us). */
void processorSplitBlock (benchmark::State& state)
{
    const auto block = (int) state.range (0);

    Vandrel processor;
    processor.setPlayConfigDetails (2, 2, bench::sampleRate, bench::blockSize);
    processor.prepareToPlay (bench::sampleRate, bench::blockSize);

    auto buffer = bench::makeNoiseBuffer (4, block);
    juce::MidiBuffer midi;

    for (auto _ : state)
    {
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    bench::reportCoreFraction (state, block / bench::sampleRate);
}

/** The search for NaN and inf that every block's input goes through (main and side chain,
    four channels) and that every effect's output gets, on clean noise; arg: block size. */
void nonFiniteSearch (benchmark::State& state)
{
    const auto block = (int) state.range (0);
    auto buffer = bench::makeNoiseBuffer (4, block);

    for (auto _ : state)
    {
        benchmark::DoNotOptimize (kelo::NonFiniteSamples::silence (buffer, block));
        benchmark::ClobberMemory();
    }

    bench::reportCoreFraction (state, block / bench::sampleRate);
}
} // namespace

BENCHMARK (nonFiniteSearch)->ArgName ("block")->Arg (32)->Arg (512)->Arg (2048);

BENCHMARK (processorSplitBlock)->ArgName ("block")->Arg (1)->Arg (32)->Arg (511);

BENCHMARK (processorBlock)
    ->ArgNames ({ "rate", "block" })
    ->Args ({ 48000, 32 })->Args ({ 48000, 64 })->Args ({ 48000, 128 })->Args ({ 48000, 512 })->Args ({ 48000, 2048 })
    ->Args ({ 96000, 32 })->Args ({ 96000, 128 })->Args ({ 96000, 512 })->Args ({ 96000, 2048 });

} // namespace processor_bench
