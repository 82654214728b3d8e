// Delay, modulation and reverb kernels on ten seconds of stereo noise at 48 kHz per
// iteration, in host-sized blocks, with settings a user would dial in.
#include "BenchUtil.h"
#include "kelo/dsp/Phaser.h"

namespace
{
constexpr double audioSeconds = 10.0;
constexpr int totalSamples = (int) (bench::sampleRate * audioSeconds);

/** Feeds the kernel the same ten seconds every iteration, block by block, through a
    scratch block so the source stays untouched. */
template <typename ProcessBlock>
void runTenSeconds (benchmark::State& state, ProcessBlock&& processBlock)
{
    static const auto source = bench::makeNoiseBuffer (2, totalSamples);
    juce::AudioBuffer<float> block (2, bench::blockSize);

    for (auto _ : state)
    {
        for (int start = 0; start < totalSamples; start += bench::blockSize)
        {
            const auto n = std::min (bench::blockSize, totalSamples - start);
            for (int c = 0; c < 2; ++c)
                block.copyFrom (c, 0, source, c, start, n);
            processBlock (block.getArrayOfWritePointers(), n);
        }
        benchmark::DoNotOptimize (block.getReadPointer (0));
    }

    bench::reportCoreFraction (state, audioSeconds);
}

const juce::dsp::ProcessSpec stereoSpec { bench::sampleRate, (juce::uint32) bench::blockSize, 2 };

void phaser (benchmark::State& state)
{
    kelo::Phaser kernel;
    kernel.prepare (stereoSpec);
    kernel.setRate (0.5);
    kernel.setDepth (0.25f);
    kernel.setFeedback (-0.5f);
    kernel.setMix (0.5f);
    runTenSeconds (state, [&] (float* const* channels, int n) { kernel.process (channels, 0, n); });
}
} // namespace

BENCHMARK (phaser)->Unit (benchmark::kMillisecond);
