#include "BenchUtil.h"
#include "Source/PluginProcessor.h"

namespace state_bench
{

namespace
{
/** A host restoring a saved session: the processor's own full state, saved once and restored each round. */
void stateRestore (benchmark::State& state)
{
    Vandrel processor;
    processor.setPlayConfigDetails (2, 2, 48000.0, 512);
    processor.prepareToPlay (48000.0, 512);

    juce::MemoryBlock saved;
    processor.getStateInformation (saved);

    for (auto _ : state)
        processor.setStateInformation (saved.getData(), (int) saved.getSize());
}

/** A host saving a session. */
void stateSave (benchmark::State& state)
{
    Vandrel processor;
    processor.setPlayConfigDetails (2, 2, 48000.0, 512);
    processor.prepareToPlay (48000.0, 512);

    for (auto _ : state)
    {
        juce::MemoryBlock saved;
        processor.getStateInformation (saved);
        benchmark::DoNotOptimize (saved.getData());
    }
}
} // namespace

BENCHMARK (stateRestore)->Unit (benchmark::kMillisecond);
BENCHMARK (stateSave)->Unit (benchmark::kMillisecond);

} // namespace state_bench
