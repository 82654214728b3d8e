// What the Speaker costs a host: the real VST3 module with the Speaker alone in its
// chain (the macro half way, so the chain runs), at 48 kHz in 512-sample blocks, its
// share of a core beside the goal, and beside it the module's empty frame. Then the
// Speaker's convolution alone, on the engine it runs on and on JUCE's convolution
// engine, which it ran on before: the same response, the same stereo blocks; and the
// module as it would cost on JUCE's engine (the module's figure with the one engine's
// share swapped for the other's). Rounds of all four interleaved, medians printed, and
// how far the module's rounds spread (a busy machine spreads them).
#include "InterleavedRounds.h"
#include "Vst3Module.h"

#if JUCE_LINUX && defined (VANDREL_BENCH_VST3_MODULE)

#include "Source/Parameters.h"
#include "Source/PluginProcessor.h"
#include "kelo/dsp/PartitionedConvolution.h"
#include "kelo/dsp/SpeakerEmulation.h"

#include <memory>

namespace speaker_cost_bench
{

namespace
{
// The module with the Speaker at most this share of a core.
constexpr double goal = 0.007;

/** A state of INIT with this chain and the macro at 50 %, saved by a processor of this build. */
juce::MemoryBlock stateWithChain (const char* order)
{
    Vandrel processor;
    processor.getCustomState().setValue (ParamIds::Proc, juce::JSON::parse (order));
    processor.getParameterMap().setValue (ParamIds::Amount, 50.0f);
    juce::MemoryBlock blob;
    processor.getStateInformation (blob);
    return blob;
}

/** JUCE's convolution with the 48 kHz response loaded as the Speaker loaded it, once its
    background loading is done and it has faded over to the response; null if it never loads. */
std::unique_ptr<juce::dsp::Convolution> juceEngine (juce::AudioBuffer<float>& scratch)
{
    auto engine = std::make_unique<juce::dsp::Convolution>();
    const auto file = kelo::SpeakerEmulation::getImpulseResponse (bench::sampleRate);
    engine->loadImpulseResponse (file.data, file.size, juce::dsp::Convolution::Stereo::no,
                                 juce::dsp::Convolution::Trim::no, 1024, juce::dsp::Convolution::Normalise::yes);
    engine->prepare ({ bench::sampleRate, (juce::uint32) bench::blockSize, 2 });

    const auto deadline = juce::Time::getMillisecondCounter() + 10000;
    while (engine->getCurrentIRSize() != 1024 && juce::Time::getMillisecondCounter() < deadline)
    {
        juce::dsp::AudioBlock<float> block (scratch);
        engine->process (juce::dsp::ProcessContextReplacing<float> (block));
        juce::Thread::sleep (1);
    }
    // Half a second more: the fade from the old response to the new one is over.
    for (int i = 0; i < (int) bench::sampleRate / 2 / bench::blockSize; ++i)
    {
        juce::dsp::AudioBlock<float> block (scratch);
        engine->process (juce::dsp::ProcessContextReplacing<float> (block));
    }
    return engine->getCurrentIRSize() == 1024 ? std::move (engine) : nullptr;
}

void speakerModuleCost (benchmark::State& state)
{
    const bench::ScopedModuleDataFolder data;
    bench::Vst3Module speaker (VANDREL_BENCH_VST3_MODULE), empty (VANDREL_BENCH_VST3_MODULE);
    if (! speaker.isLoaded() || ! empty.isLoaded() || ! speaker.setState (stateWithChain ("[24, -1, -1, -1, -1, -1, -1]"))
        || ! empty.setState (stateWithChain ("[-1, -1, -1, -1, -1, -1, -1]"))
        || ! speaker.activate (bench::sampleRate, bench::blockSize) || ! empty.activate (bench::sampleRate, bench::blockSize))
    {
        state.SkipWithError ("the VST3 module did not load");
        return;
    }

    // A second of blocks first: the chain has faded in and reported the Speaker's latency.
    for (int i = 0; i < (int) bench::sampleRate / bench::blockSize; ++i)
    {
        speaker.process (bench::blockSize);
        empty.process (bench::blockSize);
    }
    if (speaker.getLatencySamples() == 0)
    {
        state.SkipWithError ("the Speaker is not in the module's chain");
        return;
    }

    auto noise = bench::makeNoiseBuffer (2, bench::blockSize);
    juce::AudioBuffer<float> buffer (2, bench::blockSize);
    const auto fresh = [&] { buffer.makeCopyOf (noise, true); return juce::dsp::AudioBlock<float> (buffer); };

    kelo::PartitionedConvolution ours;
    ours.prepare (kelo::SpeakerEmulation::getPartitions (bench::sampleRate, bench::blockSize), 2);
    auto juces = juceEngine (buffer);
    if (juces == nullptr)
    {
        state.SkipWithError ("JUCE's convolution did not load the response");
        return;
    }

    const juce::ScopedNoDenormals noDenormals;
    for (auto _ : state)
    {
        std::vector<double> spreads;
        const auto t = bench::interleavedMedians ({ [&] { speaker.process (bench::blockSize); },
                                                    [&] { empty.process (bench::blockSize); },
                                                    [&] { auto b = fresh(); ours.process (b); },
                                                    [&] { auto b = fresh(); juces->process (juce::dsp::ProcessContextReplacing<float> (b)); } },
                                                  15, 0.02, &spreads);
        const auto blockSeconds = bench::blockSize / bench::sampleRate;
        state.counters["module_core"] = t[0] / blockSeconds;
        state.counters["goal"] = goal;
        state.counters["module_spread%"] = 100.0 * spreads[0];
        state.counters["frame_core"] = t[1] / blockSeconds;
        state.counters["convolution_core"] = t[2] / blockSeconds;
        state.counters["juce_convolution_core"] = t[3] / blockSeconds;
        state.counters["module_on_juce_engine_core"] = (t[0] - t[2] + t[3]) / blockSeconds;
        state.SetLabel ((juce::String ("module ") + juce::String (t[0] / blockSeconds, 4) + " (goal " + juce::String (goal, 3)
                         + (t[0] / blockSeconds > goal ? ", OVER)" : ")")).toStdString());
    }
}
} // namespace

BENCHMARK (speakerModuleCost)->Iterations (1)->Unit (benchmark::kMillisecond);

} // namespace speaker_cost_bench

#endif
