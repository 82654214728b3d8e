#include "BenchUtil.h"
#include "Source/PluginProcessor.h"

namespace state_bench
{

namespace
{
// Reverb, Retro Reverb, Pitch+, OTT, Pitch, Analog Chorus, Warp.
const char* const heavyChain = "[14, 18, 21, 10, 12, 25, 20]";

std::unique_ptr<Vandrel> preparedProcessor()
{
    auto processor = std::make_unique<Vandrel>();
    processor->setPlayConfigDetails (2, 2, bench::sampleRate, bench::blockSize);
    processor->prepareToPlay (bench::sampleRate, bench::blockSize);
    return processor;
}

/** A saved session: the INIT state (0), or the seven heaviest effects chained with every
    one of their knobs moving with the amount from a value of its own (1). */
juce::MemoryBlock savedState (bool session)
{
    auto processor = preparedProcessor();
    if (session)
    {
        processor->getCustomState().setValue ("Proc", juce::JSON::parse (heavyChain));
        for (auto id : { 14, 18, 21, 10, 12, 25, 20 })
            for (auto* knob : processor->getEffect (id)->getModulatedParameters())
            {
                auto& map = processor->getParameterMap();
                const auto& range = knob->info.range;
                map.setValue (knob->info.id + "S", range.convertFrom0to1 (0.3f));
                map.setValue (knob->info.id + "E", range.convertFrom0to1 (0.7f));
                processor->getCustomState().setValue (knob->info.id + "M", true);
            }
    }
    juce::MemoryBlock saved;
    processor->getStateInformation (saved);
    return saved;
}

/** A host restoring a saved session into a running instance; arg as savedState. The
    session's effects are chained already, so their buffers exist: what undo, a preset
    compare or a second restore pays. */
void stateRestore (benchmark::State& state)
{
    const auto saved = savedState (state.range (0) != 0);
    auto processor = preparedProcessor();
    processor->setStateInformation (saved.getData(), (int) saved.getSize());

    for (auto _ : state)
        processor->setStateInformation (saved.getData(), (int) saved.getSize());

    state.counters["goalMs"] = 1.0;
}

/** A host loading a session: a new prepared instance takes the session's state, and the
    effects that enter the chain make their buffers (the Warp's 60 s recording among them)
    on the restoring thread. Each round's instance is made and freed outside the timing. */
void stateRestoreIntoNewInstance (benchmark::State& state)
{
    const auto saved = savedState (true);
    for (auto _ : state)
    {
        state.PauseTiming();
        auto processor = preparedProcessor();
        state.ResumeTiming();
        processor->setStateInformation (saved.getData(), (int) saved.getSize());
        state.PauseTiming();
        processor.reset();
        state.ResumeTiming();
    }
}

/** A host saving a session. */
void stateSave (benchmark::State& state)
{
    auto processor = preparedProcessor();

    for (auto _ : state)
    {
        juce::MemoryBlock saved;
        processor->getStateInformation (saved);
        benchmark::DoNotOptimize (saved.getData());
    }
}
} // namespace

BENCHMARK (stateRestore)->ArgName ("session")->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);
BENCHMARK (stateRestoreIntoNewInstance)->Iterations (20)->Unit (benchmark::kMillisecond);
BENCHMARK (stateSave)->Unit (benchmark::kMillisecond);

} // namespace state_bench
