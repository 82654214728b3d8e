#include "BenchUtil.h"
#include "Source/PluginProcessor.h"

namespace chain_bench
{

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

namespace
{
/** The seven heaviest effects chained in the processor, the Macro sweeping so that
    every knob moves; args: sample rate, block size. */
void processorSevenHeavyEffects (benchmark::State& state)
{
    const auto rate = (double) state.range (0);
    const auto block = (int) state.range (1);

    Vandrel processor;
    processor.setPlayConfigDetails (2, 2, rate, block);
    processor.prepareToPlay (rate, block);
    // Reverb, Retro Reverb, Pitch+, OTT, Pitch, Analog Chorus, Warp.
    processor.getCustomState().setValue ("Proc", juce::JSON::parse ("[14, 18, 21, 10, 12, 25, 20]"));

    // Every knob of the chained effects follows the amount from its default halfway to an end.
    for (auto id : { 14, 18, 21, 10, 12, 25, 20 })
        for (auto* knob : processor.getEffect (id)->getModulatedParameters())
        {
            knob->setModulated (true);
            knob->setStart (knob->info.range.convertTo0to1 (knob->info.defaultValue));
            knob->setEnd (0.5f * (knob->getStart() + (knob->getStart() < 0.5f ? 1.0f : 0.0f)));
        }

    auto* macro = processor.getParameterMap().getParameter ("Amount");
    auto buffer = bench::makeNoiseBuffer (4, block);
    juce::MidiBuffer midi;
    for (int i = 0; i < 20; ++i)
        processor.processBlock (buffer, midi);

    const auto input = buffer;
    float amount = 0.0f;
    for (auto _ : state)
    {
        amount = amount >= 1.0f ? 0.0f : amount + 0.01f;
        macro->setValueNotifyingHost (amount);
        buffer.makeCopyOf (input, true);
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    bench::reportCoreFraction (state, block / rate);
}
} // namespace

BENCHMARK (processorSevenHeavyEffects)->Args ({ 48000, 512 })->Args ({ 96000, 512 })->Args ({ 48000, 64 });

} // namespace chain_bench
