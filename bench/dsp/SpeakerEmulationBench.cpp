#include "BenchUtil.h"
#include "kelo/dsp/SpeakerEmulation.h"

namespace speaker_emulation_bench
{

namespace
{
// The speaker on a stereo block at 48 kHz, once its response is in (prepare installs it;
// the wait below only guards against one that never loads).
void speakerEmulationStereo (benchmark::State& state)
{
    kelo::SpeakerEmulation speaker;
    speaker.prepare (bench::sampleRate, bench::blockSize);
    speaker.drive = 8.0f;

    juce::AudioBuffer<float> silence (2, bench::blockSize);
    const auto deadline = juce::Time::getMillisecondCounter() + 10000;
    for (int settled = 0; settled < 20 && juce::Time::getMillisecondCounter() < deadline;)
    {
        silence.clear();
        juce::dsp::AudioBlock<float> block (silence);
        speaker.process (block);

        if (speaker.getLoadedImpulseLength() > 16)
            ++settled;
        else
            juce::Thread::sleep (1);
    }

    if (speaker.getLoadedImpulseLength() <= 16)
    {
        state.SkipWithError ("the speaker response did not load");
        return;
    }

    auto buffer = bench::makeNoiseBuffer (2, bench::blockSize);

    for (auto _ : state)
    {
        juce::dsp::AudioBlock<float> block (buffer);
        speaker.process (block);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    bench::reportCoreFraction (state, bench::blockSize / bench::sampleRate);
}
} // namespace

BENCHMARK (speakerEmulationStereo);

} // namespace speaker_emulation_bench
