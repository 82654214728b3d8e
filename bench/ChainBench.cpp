#include "BenchUtil.h"
#include "Source/PluginProcessor.h"

namespace
{
/** The whole block path with seven pass-through effects chained. */
void processorSevenPassThroughEffects (benchmark::State& state)
{
    Vandrel processor;
    processor.setPlayConfigDetails (2, 2, bench::sampleRate, bench::blockSize);
    processor.prepareToPlay (bench::sampleRate, bench::blockSize);
    processor.getCustomState().setValue ("Proc", juce::JSON::parse ("[0, 1, 2, 3, 4, 5, 6]"));

    auto buffer = bench::makeNoiseBuffer (4, bench::blockSize);
    juce::MidiBuffer midi;
    for (int i = 0; i < 20; ++i)
        processor.processBlock (buffer, midi);

    for (auto _ : state)
    {
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    bench::reportCoreFraction (state, bench::blockSize / bench::sampleRate);
}
} // namespace

BENCHMARK (processorSevenPassThroughEffects);
