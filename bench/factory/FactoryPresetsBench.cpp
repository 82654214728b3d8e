// The cost of each factory preset the modules carry: one processor with the
// preset loaded, the macro half way, the host playing, timed block by block at
// 48 kHz / 512. "core" is the share of one core it needs in real time, printed
// beside its goal.
//
//   build/test/bench/vandrel_factory_bench [--benchmark_filter=Glitch]
#include "BenchUtil.h"
#include "PresetManager/FactoryInstall.h"
#include "PresetManager/FactoryLibrary.h"
#include "Source/Parameters.h"
#include "Source/PluginProcessor.h"
#include "kelo/Platform.h"
#include <chrono>

namespace
{
/** No preset may need more of a core than this. */
constexpr double goal = 0.03;

struct Transport : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setIsPlaying (true);
        info.setBpm (120.0);
        info.setPpqPosition (ppq);
        return info;
    }
    double ppq = 0.0;
};

void presetCost (benchmark::State& state, juce::File preset)
{
    Vandrel processor;
    if (! processor.loadPresetFile (preset))
    {
        state.SkipWithError ("the preset does not load");
        return;
    }
    processor.getParameterMap().setValue (ParamIds::Amount, 50.0f);
    Transport transport;
    processor.setPlayHead (&transport);
    processor.setPlayConfigDetails (2, 2, bench::sampleRate, bench::blockSize);
    processor.prepareToPlay (bench::sampleRate, bench::blockSize);

    const auto noise = bench::makeNoiseBuffer (2, bench::blockSize);
    juce::AudioBuffer<float> buffer (4, bench::blockSize);
    juce::MidiBuffer midi;
    auto block = [&]
    {
        for (int ch = 0; ch < 2; ++ch)
            buffer.copyFrom (ch, 0, noise, ch, 0, bench::blockSize);
        transport.ppq += bench::blockSize / (0.5 * bench::sampleRate);
        processor.processBlock (buffer, midi);
    };
    // Half a second first: the chain's fades settle and the buffers are warm.
    for (int i = 0; i < (int) bench::sampleRate / 2 / bench::blockSize; ++i)
        block();

    const auto started = std::chrono::steady_clock::now();
    for (auto _ : state)
        block();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - started;

    // A plain fraction beside its goal: a rate counter would print it as a time.
    const auto audioSeconds = (double) state.iterations() * bench::blockSize / bench::sampleRate;
    const auto core = audioSeconds > 0.0 ? elapsed.count() / audioSeconds : 0.0;
    state.counters["core"] = core;
    state.counters["goal"] = goal;
    state.SetLabel ((juce::String ("core ") + juce::String (core, 4) + " (goal " + juce::String (goal, 2) + (core > goal ? ", OVER)" : ")")).toStdString());
    processor.setPlayHead (nullptr);
}
/** A new instance as the modules make it: the installed library checked against the
    record, then the start-up preset loaded (goal beside it, as for an INIT start). */
void createOnTheStartUpPreset (benchmark::State& state)
{
    // The process's one-time work (JUCE's singletons, shared tables, the archive's hash).
    Vandrel first;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        auto processor = std::make_unique<Vandrel>();
        state.SetIterationTime (std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count());
        if (processor->getCurrentPresetFile() != processor->getStartupPresetFile())
        {
            state.SkipWithError ("the instance did not open on the start-up preset");
            return;
        }
        processor.reset();
    }
    state.counters["goalMs"] = 10.0;
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    // Benchmarks never write into the user's data folders.
    const auto dataRoot = juce::File::createTempFile ("vandrel-factory-bench");
    dataRoot.createDirectory();
    kelo::platform::setCommonApplicationDataFolderOverride (dataRoot);

    const auto library = PresetManager::PresetLibrary::fromPlatform();
    PresetManager::FactoryInstall::installCarried (library);
    for (const auto& entry : PresetManager::FactoryLibrary::readCarried())
        if (entry.path.startsWith (PresetManager::FactoryLibrary::presetsPrefix) && entry.path.endsWith (Vandrel2::presetExtension))
        {
            const auto relative = entry.path.substring (PresetManager::FactoryLibrary::presetsPrefix.length());
            const auto file = library.getPresetsRoot().getChildFile (relative.upToFirstOccurrenceOf ("/", false, false))
                                  .getChildFile (relative.fromFirstOccurrenceOf ("/", false, false));
            benchmark::RegisterBenchmark (("Preset/" + relative.upToLastOccurrenceOf (".kelo", false, false)).toRawUTF8(), presetCost, file)
                ->Unit (benchmark::kMicrosecond);
        }

    benchmark::RegisterBenchmark ("StartUp/createOnTheStartUpPreset", createOnTheStartUpPreset)
        ->UseManualTime()->Iterations (40)->Unit (benchmark::kMillisecond);

    benchmark::Initialize (&argc, argv);
    if (! benchmark::ReportUnrecognizedArguments (argc, argv))
        benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    kelo::platform::setCommonApplicationDataFolderOverride ({});
    dataRoot.deleteRecursively();
    return 0;
}
