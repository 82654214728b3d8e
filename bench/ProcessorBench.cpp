#include "BenchUtil.h"
#include "Source/PluginProcessor.h"
#include "kelo/Platform.h"

namespace
{
void processorBlock (benchmark::State& state)
{
    Vandrel processor;
    processor.setPlayConfigDetails (2, 2, bench::sampleRate, bench::blockSize);
    processor.prepareToPlay (bench::sampleRate, bench::blockSize);

    auto buffer = bench::makeNoiseBuffer (4, bench::blockSize);
    juce::MidiBuffer midi;

    for (auto _ : state)
    {
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    bench::reportCoreFraction (state, bench::blockSize / bench::sampleRate);
}
} // namespace

BENCHMARK (processorBlock);
