// Delay, modulation and reverb kernels on ten seconds of stereo noise at 48 kHz per
// iteration, in host-sized blocks, with settings a user would dial in.
#include "BenchUtil.h"
#include "kelo/dsp/Chorus.h"
#include "kelo/dsp/Delay.h"
#include "kelo/dsp/Flanger.h"
#include "kelo/dsp/Phaser.h"
#include "kelo/dsp/Reverb.h"
#include "kelo/dsp/RetroVerb.h"
#include "kelo/dsp/WideVectors.h"

namespace reverb_delay_bench
{

namespace
{
constexpr double audioSeconds = 10.0;
constexpr int totalSamples = (int) (bench::sampleRate * audioSeconds);

/** Feeds the kernel the same ten seconds every iteration, block by block, through a
    scratch block so the source stays untouched. */
template <typename ProcessBlock>
void runTenSeconds (benchmark::State& state, ProcessBlock&& processBlock)
{
    // Static, so the noise is made once and reused when the benchmark library calls the function
    // again to settle its iteration count. Each lambda type instantiates its own copy of this
    // template and so holds its own buffer; both delay modes share one, as do the two chorus
    // benchmarks.
    static const auto source = bench::makeNoiseBuffer (2, totalSamples);
    juce::AudioBuffer<float> block (2, bench::blockSize);

    for (auto _ : state)
    {
        for (int start = 0; start < totalSamples; start += bench::blockSize)
        {
            // 480000 samples in 512-sample blocks would leave 256 for the last one. The kernel
            // gets n with the channel pointers and must not read beyond it, where the previous
            // block's samples remain.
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

// The mode comes from the BENCHMARK_CAPTURE lines below, so both variants run with identical
// settings otherwise. Indices 0 and 1 get different delay times, in a ratio of 2 to 3.
void delay (benchmark::State& state, int mode)
{
    kelo::Delay kernel;
    kernel.prepare (stereoSpec);
    kernel.setDelayTime (0, 0.25f);
    kernel.setDelayTime (1, 0.375f);
    kernel.setFeedback (0.5f);
    kernel.setMix (0.5f);
    kernel.setLowPass (10000.0f, 0.71f);
    kernel.setHighPass (250.0f, 0.71f);
    kernel.setMode (mode);
    runTenSeconds (state, [&] (float* const* channels, int n) { kernel.process (channels, n); });
}

// Works for a kernel with these four setters and a process call taking channels, start and length.
// Chorus and flanger get the same values, which keeps their timings comparable.
template <typename Kernel>
void modulatedDelay (benchmark::State& state)
{
    Kernel kernel;
    kernel.prepare (stereoSpec);
    kernel.setRate (0.7);
    kernel.setDepth (0.5f);
    kernel.setFeedback (0.2f);
    kernel.setMix (0.5f);
    runTenSeconds (state, [&] (float* const* channels, int n) { kernel.process (channels, 0, n); });
}

/** The chorus on its baseline SSE loops, as on a processor without AVX2. */
void chorusBaselineVectors (benchmark::State& state)
{
    // Switched off before modulatedDelay builds its kernel, so construction, preparation and
    // processing all happen under the same setting.
    kelo::allowWideVectors (false);
    modulatedDelay<kelo::Chorus> (state);
    // The switch belongs to no kernel object, so it has to be turned back on here or it would stay
    // off for the benchmarks that run afterwards.
    kelo::allowWideVectors (true);
}

void reverb (benchmark::State& state)
{
    kelo::Reverb kernel;
    kernel.prepare (bench::sampleRate, 1.0);
    kernel.setHighPassCutoff (300.0f);
    kernel.setLowPassCutoff (12500.0f);
    kernel.setSize (0.0289);
    kernel.setDecay (1.4);
    kernel.setWet (0.5);
    // Starts at 1 and is given no other target here, so the gain stays at unity. The lambda holds
    // it by reference, and it outlives the whole run.
    juce::SmoothedValue<float> inputGain (1.0f);
    runTenSeconds (state, [&] (float* const* channels, int n) { kernel.process (channels[0], channels[1], n, inputGain); });
}

void retroVerb (benchmark::State& state)
{
    const auto rate = (float) bench::sampleRate;
    kelo::RetroVerb kernel;
    // Ramp lengths are in whole samples: 0.12 s at 48 kHz is 5760. They are set before the wet and
    // feedback values are given below.
    kernel.wetRamp.reset ((int) std::floor (rate * 0.12));
    kernel.feedbackRamp.reset ((int) std::floor (rate * 0.12));
    kernel.prepare (rate, bench::blockSize);
    kernel.jumpNext = true;
    // The delay lines and the pre-delay are prepared one by one here, in addition to the kernel's
    // own prepare, and before any audio runs.
    for (auto& line : kernel.lines)
        line.prepare (rate, bench::blockSize);
    kernel.preDelay.prepare (rate, bench::blockSize);
    kernel.setHighPassCutoff (300.0f);
    kernel.setLowPassCutoff (12500.0f);
    kernel.setWet (0.4f);
    kernel.setFeedback (0.855f);
    kernel.setModulationDepth (0.3f);
    runTenSeconds (state, [&] (float* const* channels, int n) { kernel.process (channels[0], channels[1], n); });
}
} // namespace

BENCHMARK (phaser)->Unit (benchmark::kMillisecond);
// The last argument is passed on as the mode; the middle one only names the variant in the
// results.
BENCHMARK_CAPTURE (delay, stereo, 0)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (delay, pingPong, 1)->Unit (benchmark::kMillisecond);
BENCHMARK_TEMPLATE (modulatedDelay, kelo::Chorus)->Unit (benchmark::kMillisecond);
BENCHMARK (chorusBaselineVectors)->Unit (benchmark::kMillisecond);
BENCHMARK_TEMPLATE (modulatedDelay, kelo::Flanger)->Unit (benchmark::kMillisecond);
BENCHMARK (reverb)->Unit (benchmark::kMillisecond);
BENCHMARK (retroVerb)->Unit (benchmark::kMillisecond);

} // namespace reverb_delay_bench
